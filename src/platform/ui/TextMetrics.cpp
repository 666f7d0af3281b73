/*
 * Measures and prepares text with QTextLayout, after turning each "\n" into a line separator so
 * that it breaks lines. lines and the plain boundingSize build their own layout that wraps at word
 * boundaries or anywhere. The attributed boundingSize goes through prepareLayout, which turns
 * colour and font ranges into formats. The plain measure counts lines at a fixed line spacing,
 * while the attributed one adds up each line's own height, leading included.
 */
#include "platform/ui/TextMetrics.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

namespace {

// QTextLayout breaks lines at the line separator, not at "\n".
QString withLineSeparators(QString text)
{
    // The replacement is one character for one character, so indexes into the result match indexes
    // into the original text.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

}  // namespace

void TextMetrics::prepareLayout(QTextLayout& layout, const AttributedString& text, const QFont& baseFont,
                                const QColor& baseColor, Qt::Alignment alignment, bool wrap)
{
    layout.setText(withLineSeparators(text.text));
    layout.setFont(baseFont);
    QTextOption option;
    // With wrap off, each line break still starts a new line, but long lines are not broken.
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
    layout.setTextOption(option);

    QList<QTextLayout::FormatRange> formats;
    const int size = static_cast<int>(text.text.size());
    for (const AttributedString::Range& range : text.ranges) {
        // Ranges are clamped into the text. With size 10, start 8 and length 5 becomes 8 to 10,
        // length 2. Start -3 and length 2 clamps to 0 to 0 and is skipped.
        const int start = std::clamp(range.start, 0, size);
        const int end = std::clamp(range.start + range.length, start, size);
        if (end == start)
            continue;
        QTextLayout::FormatRange format;
        format.start = start;
        format.length = end - start;
        if (range.color)
            format.format.setForeground(*range.color);
        if (range.font)
            format.format.setFont(*range.font);
        formats << format;
    }
    if (baseColor.isValid()) {
        // Text outside every range takes the base colour.
        QTextLayout::FormatRange whole;
        whole.start = 0;
        whole.length = size;
        whole.format.setForeground(baseColor);
        // Prepending puts the whole-text colour ahead of every range in the list.
        formats.prepend(whole);
    }
    layout.setFormats(formats);
}

QStringList TextMetrics::lines(const QString& text, const QFont& font, double maxWidth)
{
    QStringList result;
    if (text.isEmpty())
        return result;
    const QString laidOut = withLineSeparators(text);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(maxWidth);
        QString lineText = laidOut.mid(line.textStart(), line.textLength());
        // A line's text includes the separator that ended it, and it is chopped so the breaks are
        // dropped.
        while (lineText.endsWith(QChar::LineSeparator))
            lineText.chop(1);
        result << lineText;
    }
    layout.endLayout();
    return result;
}

QSizeF TextMetrics::boundingSize(const QString& text, const QFont& font, double maxWidth, double maxHeight)
{
    if (text.isEmpty())
        return {0.0, 0.0};
    const double lineSpacing = QFontMetricsF(font).lineSpacing();
    QTextLayout layout(withLineSeparators(text), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double widest = 0.0;
    int count = 0;
    layout.beginLayout();
    // The first line always counts, and each further line only if the total still fits. With
    // spacing 20 and maxHeight 50, lines one and two fit (40), and a third (60) stops the loop.
    while (count == 0 || (count + 1) * lineSpacing <= maxHeight) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(maxWidth);
        widest = std::max(widest, line.naturalTextWidth());
        ++count;
    }
    layout.endLayout();
    // Height is lines times spacing, not the layout's own line heights.
    return {std::min(widest, maxWidth), count * lineSpacing};
}

QSizeF TextMetrics::boundingSize(const AttributedString& text, const QFont& baseFont, double maxWidth,
                                 double maxHeight)
{
    if (text.text.isEmpty())
        return {0.0, 0.0};
    QTextLayout layout;
    // An invalid colour adds no whole-text format, so only the ranges' formats apply to the
    // measurement.
    prepareLayout(layout, text, baseFont, QColor(), Qt::AlignLeft, true);
    double widest = 0.0;
    double height = 0.0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(maxWidth);
        // Including leading makes each line's height match its full spacing, so a line with a
        // bigger font counts taller.
        line.setLeadingIncluded(true);
        // The height > 0 test lets the first line count even when it is taller than maxHeight.
        if (height > 0 && height + line.height() > maxHeight)
            break;
        widest = std::max(widest, line.naturalTextWidth());
        height += line.height();
    }
    layout.endLayout();
    return {std::min(widest, maxWidth), height};
}
