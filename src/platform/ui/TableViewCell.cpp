/*
 * Lays out and paints one table row: a content view holding lazily made text, detail and image
 * views, a reserved strip at the right for the painted disclosure chevron, a one-pixel separator,
 * and a background that turns to the selected colour while the row is selected or highlighted.
 * Each lazy getter and each setter that changes geometry calls layoutSubviews, as does every
 * resize, so placement follows the present size, accessory and label text. Selection and highlight
 * only schedule a repaint, and paintEvent picks the colour through paintedBackground.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Background.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Point sizes for systemFont: 17 for the main text and the Value1 detail, 12 for the Subtitle
// detail.
constexpr double kTextFont = 17;
constexpr double kSubtitleDetailFont = 12;
// Chevron size in pixels; paintEvent centres it vertically, kMargin in from the right edge.
constexpr int kIndicatorWidth = 8;
constexpr int kIndicatorHeight = 13;

// Rounds up so a label sized from a fractional line spacing is never shorter than its text, e.g.
// 20.3 becomes 21.
int ceilToInt(double value)
{
    return static_cast<int>(std::ceil(value));
}

}  // namespace

TableViewCell::TableViewCell(Style style, const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
    , m_contentView(new QWidget(this))
    , m_separator(new QWidget(this))
{
    // Object names let style sheets and findChild pick out these child widgets.
    m_contentView->setObjectName(QStringLiteral("cellContentView"));
    m_separator->setObjectName(QStringLiteral("cellSeparator"));
    // placeSeparator raises the separator above the content, so clicks must pass through it to the
    // cell.
    m_separator->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Stays hidden until setSeparator shows it.
    m_separator->hide();
}

Label* TableViewCell::textLabel()
{
    // Made on the first call only; layoutSubviews runs at once because layout skips labels that
    // don't exist yet.
    if (!m_textLabel) {
        m_textLabel = new Label(m_contentView);
        m_textLabel->setFont(systemFont(kTextFont));
        m_textLabel->show();
        layoutSubviews();
    }
    return m_textLabel;
}

Label* TableViewCell::detailTextLabel()
{
    // Callers must handle null here, since a Default cell never gets a detail label.
    if (m_style == Style::Default)
        return nullptr;
    if (!m_detailLabel) {
        m_detailLabel = new Label(m_contentView);
        // Subtitle uses a small font under the text; Value1 uses the full-size font in grey,
        // right-aligned.
        if (m_style == Style::Subtitle) {
            m_detailLabel->setFont(systemFont(kSubtitleDetailFont));
        } else {
            m_detailLabel->setFont(systemFont(kTextFont));
            m_detailLabel->setTextColor(kDetailGrey);
            m_detailLabel->setTextAlignment(Qt::AlignRight);
        }
        m_detailLabel->show();
        layoutSubviews();
    }
    return m_detailLabel;
}

ImageView* TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new ImageView(m_contentView);
        m_imageView->setContentMode(ImageView::ContentMode::AspectFit);
        m_imageView->show();
        // Placed right away; an image view with no image is hidden by layout.
        layoutSubviews();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    // The accessory changes the content width (contentRect reserves kAccessoryWidth), so layout
    // runs as well as the repaint that draws the chevron.
    m_accessory = type;
    layoutSubviews();
    update();
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    update();
}

void TableViewCell::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void TableViewCell::setSelected(bool selected, bool)
{
    // No repaint when the state is unchanged; the animated flag is ignored.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void TableViewCell::prepareForReuse()
{
    // Both go through the setters, so a cell still marked repaints with its plain background.
    setHighlighted(false);
    setSelected(false);
}

void TableViewCell::setSeparator(bool shown, double leftInset, const QColor& color)
{
    // Returns early when shown, inset and colour all match the stored values.
    if (shown == m_separatorShown && leftInset == m_separatorInset && color == m_separatorColor)
        return;
    m_separatorShown = shown;
    m_separatorInset = leftInset;
    m_separatorColor = color;
    fillBackground(m_separator, color);
    m_separator->setVisible(shown);
    placeSeparator();
}

void TableViewCell::placeSeparator()
{
    if (!m_separatorShown)
        return;
    // The inset is rounded, e.g. 15.4 gives 15; the line is one pixel tall along the cell's bottom
    // pixel row and fills the rest of the width, never less than zero.
    const int inset = static_cast<int>(std::lround(m_separatorInset));
    m_separator->setGeometry(inset, height() - 1, std::max(0, width() - inset), 1);
    m_separator->raise();
}

QRect TableViewCell::contentRect() const
{
    // With a disclosure indicator a 320-wide cell gets a 287-wide content rect; the chevron is
    // painted in the strip left over.
    const int accessory = m_accessory == AccessoryType::None ? 0 : kAccessoryWidth;
    return QRect(0, 0, std::max(0, width() - accessory), height());
}

void TableViewCell::layoutSubviews()
{
    const QRect content = contentRect();
    m_contentView->setGeometry(content);
    placeSeparator();

    const int h = content.height();
    int x = kMargin;
    // An image no taller than the row keeps its size; a taller one is scaled to the row height
    // with its aspect kept, e.g. 60x40 in a 30-high row becomes 45x30, centred vertically. The
    // text then starts kMargin after it.
    if (m_imageView && !m_imageView->image().isNull()) {
        const QSize natural = m_imageView->image().deviceIndependentSize().toSize();
        const int side = std::min(natural.height(), h);
        // Guards the division against an image of zero height.
        const int w = natural.height() > 0 ? natural.width() * side / natural.height() : 0;
        m_imageView->setGeometry(x, (h - side) / 2, w, side);
        m_imageView->show();
        x += w + kMargin;
    } else if (m_imageView) {
        m_imageView->hide();
    }
    const int right = content.width() - kMargin;
    // The labels share the width between x and kMargin short of the content's right edge, clamped
    // at zero.
    const int available = std::max(0, right - x);

    // A detail label with empty text counts as absent, so the text gets the whole row.
    const bool hasDetail = m_detailLabel && !m_detailLabel->text().isEmpty();
    if (m_style == Style::Subtitle && hasDetail) {
        const int textHeight = m_textLabel ? ceilToInt(QFontMetricsF(m_textLabel->font()).lineSpacing()) : 0;
        const int detailHeight = ceilToInt(QFontMetricsF(m_detailLabel->font()).lineSpacing());
        // The two lines are centred as a pair, e.g. h 44, text 21, detail 15 gives top 4.
        const int top = (h - textHeight - detailHeight) / 2;
        if (m_textLabel)
            m_textLabel->setGeometry(x, top, available, textHeight);
        m_detailLabel->setGeometry(x, top + textHeight, available, detailHeight);
    } else if (m_style == Style::Value1 && hasDetail) {
        // The detail takes its fitting width, at most the available width; the text gets the rest
        // less half a margin, e.g. 257 available and detail 80 leaves 257 − 80 − 7 = 170.
        const int detailWidth = std::min(available, m_detailLabel->sizeThatFits().width());
        m_detailLabel->setGeometry(right - detailWidth, 0, detailWidth, h);
        if (m_textLabel) {
            const int textWidth = std::max(0, available - detailWidth - kMargin / 2);
            m_textLabel->setGeometry(x, 0, textWidth, h);
        }
    } else {
        if (m_textLabel)
            m_textLabel->setGeometry(x, 0, available, h);
        if (m_detailLabel)
            m_detailLabel->setGeometry(x, h, available, 0);
    }
}

void TableViewCell::resizeEvent(QResizeEvent*)
{
    layoutSubviews();
}

QColor TableViewCell::paintedBackground() const
{
    // With SelectionStyle::None the plain background shows even while selected.
    const bool showsSelection = m_selectionStyle != SelectionStyle::None && (m_selected || m_highlighted);
    return showsSelection ? kSelectedBackground : m_background;
}

void TableViewCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor fill = paintedBackground();
    // An invalid or fully transparent colour skips the fill, so whatever lies behind the cell
    // shows.
    if (fill.isValid() && fill.alpha() > 0)
        painter.fillRect(rect(), fill);

    if (m_accessory == AccessoryType::DisclosureIndicator) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The chevron points right, its tip kMargin from the cell's right edge, inside the
        // reserved accessory strip.
        const double right = width() - kMargin;
        const double top = (height() - kIndicatorHeight) / 2.0;
        QPainterPath chevron;
        chevron.moveTo(right - kIndicatorWidth, top);
        chevron.lineTo(right, top + kIndicatorHeight / 2.0);
        chevron.lineTo(right - kIndicatorWidth, top + kIndicatorHeight);
        painter.setPen(QPen(kIndicatorColor, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawPath(chevron);
    }
}
