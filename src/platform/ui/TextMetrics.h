#pragma once

#include "platform/ui/AttributedString.h"

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QTextLayout;

// Measures texts the way labels draw them: wrapped at word boundaries, or anywhere when a word
// (or a run of Chinese characters) does not fit, with "\n" as a line break. Row heights and
// cell layouts both measure with these, so that a row and what it shows agree.
class TextMetrics {
public:
    static constexpr double kUnlimitedHeight = 10000.0;

    // The bounding size of the text in the font laid out within maxWidth: the widest line and
    // the lines' height (line spacing times lines). Only the lines that fit in maxHeight count
    // (always at least one). An empty text measures (0, 0).
    static QSizeF boundingSize(const QString& text, const QFont& font, double maxWidth,
                               double maxHeight = kUnlimitedHeight);
    // The same for a text with ranges of colour and font, on a base font; a line is as high
    // as its tallest part.
    static QSizeF boundingSize(const AttributedString& text, const QFont& baseFont, double maxWidth,
                               double maxHeight = kUnlimitedHeight);

    // The text of each line, as the text breaks within the width (line breaks dropped).
    static QStringList lines(const QString& text, const QFont& font, double maxWidth);

    // Prepares a layout of the text for drawing or measuring (line breaks as QTextLayout
    // understands them, wrapping as above, ranges as formats).
    static void prepareLayout(QTextLayout& layout, const AttributedString& text, const QFont& baseFont,
                              const QColor& baseColor, Qt::Alignment alignment, bool wrap);
};
