#pragma once

#include <QJsonArray>
#include <QString>

class QWidget;

// Writes down what a person sees on a window: every widget that shows on it, in the order they
// are painted, each a JSON object with
//   "class"       the widget's class name
//   "name"        its object name
//   "frame"       [x, y, w, h], in the window's points
//   "text"        the text as set, or null where the widget draws none
//   "shown"       the text as painted (elided, cut at an edge; lines joined by "\n"), or null
//   "font"        the size in points of the font it is painted in, or null
//   "color"       the text's colour, "#rrggbb", or null
//   "picture"     the name of the resource folder's picture it draws (ShowsPicture: pictures,
//                 tab items), or null where it draws none
//   "background"  the colour the widget fills its area with, "#rrggbb", or null where it fills none
//   "covered"     whether other widgets hide all of it: painted later, they fill it with an
//                 opaque colour or an opaque picture (a widget that paints no fill of its own, a
//                 clear button, a host of overlays, a colour one sees through, hides nothing)
// Text widgets tell their text as painted themselves (ShowsText); a widget shows when it and
// its ancestors are visible and some of it lies inside them.
class SceneWriter {
public:
    static QJsonArray scene(QWidget* window);

    // Writes the window's scene to `path` as an indented JSON array, readable by the user only.
    // Returns false when the file cannot be written.
    static bool write(QWidget* window, const QString& path);

    // "<folder>/scene-<n>.json" with n one more than the highest already in the folder (1 in an
    // empty or missing folder).
    static QString nextScenePath(const QString& folder);
};
