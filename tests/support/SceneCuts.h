#pragma once

#include <QJsonArray>
#include <QStringList>

// The texts of a scene (SceneWriter) that a person sees cut: the text as painted differs from
// the text as set (white space and line breaks aside), or its glyphs do not fit the frame's
// height, the lines being centred in the frame as the platform's text views centre them.
// Covered widgets are not looked at. One entry per cut text, in paint order, reading
//   "<text as set>" → "<text as painted>" (<class> <x>,<y> <w>x<h>)
// with line breaks written "\n". A text listed in `freeTexts` may end in "…" where it is
// painted on one line; it counts as cut only otherwise.
QStringList sceneCutTexts(const QJsonArray& scene, const QStringList& freeTexts = {});
