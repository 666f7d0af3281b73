/*
 * Text rules built on QTextBoundaryFinder's grapheme boundaries, so that no cut ever splits what a
 * person sees as one character.
 */
#include "messages/ChatText.h"

#include <QTextBoundaryFinder>

namespace ChatText {

bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

QString withoutLastCharacter(const QString& text)
{
    if (text.isEmpty())
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    // From the end, the previous boundary is where the last grapheme starts; a result below zero
    // is treated as the start of the text.
    const qsizetype start = finder.toPreviousBoundary();
    return text.left(start < 0 ? 0 : start);
}

QString cutToLength(const QString& text, int maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Example: "ab" followed by a two-unit emoji with maxUnits 3 puts the position inside the
    // emoji, so the cut falls back to 2 and the result is "ab".
    finder.setPosition(maxUnits);
    if (finder.isAtBoundary())
        return text.left(maxUnits);
    const qsizetype start = finder.toPreviousBoundary();
    return text.left(start < 0 ? 0 : start);
}

}  // namespace ChatText
