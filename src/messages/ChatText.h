#pragma once

#include <QString>

// Rules about the texts a person types in the chat and its common-reply editor.
namespace ChatText {

// Nothing but spaces and tabs (line breaks count as content); the empty text is blank.
bool isBlank(const QString& text);

// The text without its last character as a person sees it: an emoji with its modifiers, a
// flag, a joined sequence or a letter with its accents goes as one. The empty text stays.
QString withoutLastCharacter(const QString& text);

// The text cut to at most `maxUnits` UTF-16 units without splitting a character; a text within
// the limit stays as it is.
QString cutToLength(const QString& text, int maxUnits);

}  // namespace ChatText
