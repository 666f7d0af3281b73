/*
 * Implements a plain-text label that lays out, elides and paints its text itself. layoutLines is
 * the one line breaker: sizeThatFits and sizeHint measure its lines, paintedText joins them, and
 * paintEvent draws them as a vertically centred block. paintedText and paintEvent lay out with
 * effectiveFont, which shrinks the font for single-line labels set to fit their width;
 * sizeThatFits measures with the set font. Each setter stores its value and schedules a repaint,
 * and setNumberOfLines also reports that the size hint changed.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMinimumFontPixels = 6;
}

Label::Label(QWidget* parent)
    : QLabel(parent)
{
    // Plain text with no interaction: the label only shows its text. The default size is 17.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFont(systemFont(17));
    setAttribute(Qt::WA_TranslucentBackground, false);
}

Label::Label(const QString& text, QWidget* parent)
    : Label(parent)
{
    setText(text);
}

void Label::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    // Vertical bits are dropped because paintEvent always centres the block vertically.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int lines)
{
    // Negative counts become 0, which means no limit on lines. The size hint depends on this
    // value, hence updateGeometry.
    m_lines = std::max(0, lines);
    updateGeometry();
    update();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSize = adjusts;
    update();
}

void Label::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void Label::setCornerRadius(double radius)
{
    m_cornerRadius = std::max(0.0, radius);
    update();
}

void Label::setClipsToBounds(bool clips)
{
    m_clips = clips;
    update();
}

QFont Label::effectiveFont() const
{
    QFont font = this->font();
    // Shrinking applies only to single-line labels that have text and a width.
    if (!m_adjustsFontSize || m_lines != 1 || text().isEmpty() || width() <= 0)
        return font;
    // A font set in points has no pixel size, so the resolved size is read from QFontInfo.
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    // Steps down one pixel at a time until the text fits or the size reaches 6.
    while (pixels > kMinimumFontPixels && QFontMetricsF(font).horizontalAdvance(text()) > width()) {
        --pixels;
        font.setPixelSize(pixels);
    }
    return font;
}

QStringList Label::layoutLines(const QFont& font, double width) const
{
    const QFontMetricsF metrics(font);
    QStringList lines;
    const QString content = text();
    if (content.isEmpty())
        return lines;
    if (m_lines == 1) {
        QString single = content;
        // The single line shows newlines as spaces and is elided on the right.
        single.replace('\n', ' ');
        lines << metrics.elidedText(single, Qt::ElideRight, width);
        return lines;
    }

    // QTextLayout breaks lines only at the line separator, not at "\n".
    QString laidOut = content;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Positions in laidOut are also valid in content, because each newline was replaced by
        // exactly one character.
        QString piece = laidOut.mid(line.textStart(), line.textLength());
        while (piece.endsWith('\n') || piece.endsWith(QChar::LineSeparator))
            piece.chop(1);
        // When m_lines is 0 this never fires, and every wrapped line is kept.
        if (m_lines > 0 && lines.size() == m_lines - 1) {
            // The last line that fits takes the rest of the text, elided.
            QString rest = content.mid(line.textStart());
            rest.replace('\n', ' ');
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << piece;
    }
    layout.endLayout();
    return lines;
}

QSize Label::sizeThatFits(int width) const
{
    if (text().isEmpty())
        return {0, 0};
    const QFont font = this->font();
    const QFontMetricsF metrics(font);
    // A width of 0 or less measures without wrapping.
    const QStringList lines = layoutLines(font, width > 0 ? width : 1e6);
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return {static_cast<int>(std::ceil(widest)),
            static_cast<int>(std::ceil(metrics.lineSpacing() * lines.size()))};
}

QSize Label::sizeHint() const
{
    // Single-line labels report their natural width; other labels wrap at their current width.
    return sizeThatFits(m_lines == 1 ? 0 : width());
}

PaintedText Label::paintedText() const
{
    const QFont font = effectiveFont();
    return {text(), layoutLines(font, width()).join(QLatin1Char('\n')), font, m_textColor};
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds = rect();
    QPainterPath rounded;
    rounded.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    // The background is drawn only for a valid colour that is not fully transparent, in the
    // rounded shape.
    if (m_background.isValid() && m_background.alpha() > 0)
        painter.fillPath(rounded, m_background);
    if (m_clips && m_cornerRadius > 0)
        painter.setClipPath(rounded);

    const QFont font = effectiveFont();
    const QFontMetricsF metrics(font);
    const QStringList lines = layoutLines(font, bounds.width());
    if (lines.isEmpty())
        return;
    painter.setFont(font);
    painter.setPen(m_textColor);
    const double blockHeight = metrics.lineSpacing() * lines.size();
    // The block is centred vertically, and starts above 0 when it is taller than the label.
    double y = (bounds.height() - blockHeight) / 2.0;
    for (const QString& line : lines) {
        painter.drawText(QRectF(0, y, bounds.width(), metrics.lineSpacing()),
                         static_cast<int>(m_alignment | Qt::AlignVCenter), line);
        y += metrics.lineSpacing();
    }
}
