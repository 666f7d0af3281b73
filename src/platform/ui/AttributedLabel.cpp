/*
 * Lays out and paints a label's attributed text with QTextLayout. attributedText supplies the
 * content, and TextMetrics::prepareLayout applies ranges, font, colour, alignment and wrapping.
 * layLines then places at most numberOfLines lines. sizeThatFits measures the result, paintedText
 * reports which characters are drawn whole, and paintEvent draws the block vertically centred and
 * clipped to the label.
 */
#include "platform/ui/AttributedLabel.h"

#include "platform/ui/TextMetrics.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The line width used when text is not to wrap; it is wide enough that no line breaks.
constexpr double kUnlimitedWidth = 1e6;

}  // namespace

AttributedLabel::AttributedLabel(QWidget* parent)
    : Label(parent)
{
}

// Label's text differs from the stored one only after a later setText, which makes the stored
// ranges stale.
AttributedString AttributedLabel::attributedText() const
{
    // A plain text set since replaces the attributed one.
    if (m_text.text != text())
        return AttributedString(text());
    return m_text;
}

void AttributedLabel::setAttributedText(const AttributedString& text)
{
    m_text = text;
    // Label keeps the plain text, and attributedText compares against it to tell that the ranges
    // still apply.
    setText(text.text);
    updateGeometry();
    update();
}

QSize AttributedLabel::sizeThatFits(int width) const
{
    const AttributedString content = attributedText();
    if (content.text.isEmpty())
        return {0, 0};
    // A one-line label, or no usable width, is measured unbounded. Wrapping is also switched off
    // for one line by the last prepareLayout argument.
    const double maxWidth = numberOfLines() == 1 || width <= 0 ? kUnlimitedWidth : width;
    QTextLayout layout;
    TextMetrics::prepareLayout(layout, content, font(), textColor(), Qt::AlignLeft, numberOfLines() != 1);
    const QSizeF size = layLines(layout, maxWidth);
    // Rounds up so fractional text is not clipped: 40.2 becomes 41.
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

QSizeF AttributedLabel::layLines(QTextLayout& layout, double lineWidth) const
{
    double widest = 0.0;
    double height = 0.0;
    int count = 0;
    layout.beginLayout();
    // No line is made past the limit: endLayout would lay one out with the rest of the text.
    while (numberOfLines() == 0 || count < numberOfLines()) {
        // An invalid line means the text has run out before the line limit.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        // Including leading makes each line's height cover the font's line spacing, so stacked
        // lines do not touch.
        line.setLeadingIncluded(true);
        line.setPosition(QPointF(0, height));
        widest = std::max(widest, line.naturalTextWidth());
        height += line.height();
        ++count;
    }
    layout.endLayout();
    return {widest, height};
}

QSize AttributedLabel::sizeHint() const
{
    // One-line labels take their natural width; multi-line labels wrap at their current width.
    return sizeThatFits(numberOfLines() == 1 ? 0 : width());
}

PaintedText AttributedLabel::paintedText() const
{
    const AttributedString content = attributedText();
    PaintedText painted{content.text, QString(), font(), textColor()};
    if (content.text.isEmpty())
        return painted;
    QTextLayout layout;
    TextMetrics::prepareLayout(layout, content, font(), textColor(), textAlignment(), numberOfLines() != 1);
    layLines(layout, width());
    // A line wider than the label (a one-line text does not wrap) is clipped at its edges: only
    // the characters drawn whole count as shown.
    const QString laidOut = layout.text();
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int end = line.textStart() + line.textLength();
        int first = line.textStart();
        // Skips leading characters whose start lies left of the label, with half a pixel of
        // tolerance.
        while (first < end && line.cursorToX(first) < -0.5)
            ++first;
        int last = end;
        // Drops trailing characters whose end lies past the right edge.
        while (last > first && line.cursorToX(last) > width() + 0.5)
            --last;
        QString piece = laidOut.mid(first, last - first);
        // Separators at a line's end are dropped so lines join with exactly one '\n'.
        while (piece.endsWith(QChar::LineSeparator))
            piece.chop(1);
        lines << piece;
    }
    painted.shown = lines.join(QLatin1Char('\n'));
    return painted;
}

void AttributedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor background = backgroundColor();
    if (background.isValid() && background.alpha() > 0)
        painter.fillRect(rect(), background);

    const AttributedString content = attributedText();
    if (content.text.isEmpty())
        return;
    QTextLayout layout;
    TextMetrics::prepareLayout(layout, content, font(), textColor(), textAlignment(), numberOfLines() != 1);
    // Lays out at the label's width; the height is needed to centre the block.
    const double height = layLines(layout, width()).height();
    painter.setPen(textColor());
    painter.setClipRect(rect());
    // Offsets the block to centre it vertically. Text taller than the label gets a negative offset
    // and is clipped at both top and bottom.
    layout.draw(&painter, QPointF(0, (this->height() - height) / 2.0));
}
