/*
 * Implements the tab bar and its buttons. TabBar keeps one TabBarButton per item, reuses existing
 * buttons when the items change, lays them out as equal columns and paints the bar background with
 * a top hairline. Each button paints its image centred near the top, scaled down to at most 30
 * points, and its elided title at the bottom, in the colours the bar pushes to it. A tap reports
 * the button's index to the onSelect callback; the bar does not change its own selection.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr int kImageTop = 5;
constexpr int kImageMaxSide = 30;
constexpr int kTitleBottom = 3;
constexpr int kTitleHeight = 12;
// Near-white at alpha 240 of 255, used when no bar tint is set.
const QColor kDefaultBar{248, 248, 248, 240};
}  // namespace

TabBarButton::TabBarButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName("tabBarItem");
    setFocusPolicy(Qt::NoFocus);
}

void TabBarButton::setSelected(bool selected)
{
    m_isSelected = selected;
    update();
}

void TabBarButton::setItem(const TabBarItem& item)
{
    m_item = item;
    setText(item.title);
    update();
}

void TabBarButton::setColors(const QColor& normal, const QColor& selected)
{
    m_normal = normal;
    m_selected = selected;
    update();
}

void TabBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap image = picture().image;
    if (!image.isNull()) {
        // Images larger than 30 points on either side shrink to fit 30 by 30 and keep their
        // proportions, so 60 by 40 becomes 30 by 20; smaller ones keep their size.
        QSizeF size = image.deviceIndependentSize();
        if (size.width() > kImageMaxSide || size.height() > kImageMaxSide)
            size.scale(kImageMaxSide, kImageMaxSide, Qt::KeepAspectRatio);
        painter.drawPixmap(QRectF((width() - size.width()) / 2.0, kImageTop, size.width(), size.height()), image,
                           QRectF(image.rect()));
    }
    if (!m_item.title.isEmpty()) {
        const PaintedText title = paintedText();
        painter.setFont(title.font);
        painter.setPen(title.color);
        // The title sits in a 12-point-high strip 3 points above the bottom edge.
        const QRect titleRect(0, height() - kTitleBottom - kTitleHeight, width(), kTitleHeight);
        painter.drawText(titleRect, Qt::AlignCenter, title.shown);
    }
}

TabBarButton::Picture TabBarButton::picture() const
{
    // The selected image is used only on a selected tab that names one and only if it loads;
    // otherwise the normal image.
    if (m_isSelected && !m_item.selectedImageName.isEmpty()) {
        if (QPixmap image = Images::named(m_item.selectedImageName); !image.isNull())
            return {m_item.selectedImageName, image};
    }
    return {m_item.imageName, Images::named(m_item.imageName)};
}

QString TabBarButton::paintedPicture() const
{
    const Picture shown = picture();
    // The name is reported only when its image was found, so a missing image reports an empty
    // name.
    return shown.image.isNull() ? QString() : shown.name;
}

PaintedText TabBarButton::paintedText() const
{
    if (m_item.title.isEmpty())
        return {};
    // Tab titles use the 10-point system font whatever the widget's own font is.
    const QFont font = systemFont(10);
    return {m_item.title, QFontMetricsF(font).elidedText(m_item.title, Qt::ElideRight, width()), font,
            m_isSelected ? m_selected : m_normal};
}

TabBar::TabBar(QWidget* parent)
    : QWidget(parent)
    , m_tint(Colors::systemTint)
    , m_unselectedTint(Colors::tabUnselected)
{
    setObjectName("tabBar");
    // Starting size; TabBarController's layout sets the real geometry.
    resize(375, kHeight);
}

void TabBar::setItems(const std::vector<TabBarItem>& items)
{
    // Extra buttons are removed from the end, hidden at once and deleted later, so a button
    // removed from inside its own click handler survives until the handler returns.
    while (m_buttons.size() > items.size()) {
        TabBarButton* extra = m_buttons.back();
        m_buttons.pop_back();
        extra->hide();
        extra->deleteLater();
    }
    while (m_buttons.size() < items.size()) {
        auto* button = new TabBarButton(this);
        // Buttons are only added or removed at the end, so each captured index stays equal to the
        // button's position.
        const int index = static_cast<int>(m_buttons.size());
        // Copying m_onSelect before the call keeps it alive if the callback replaces it.
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            // The controller decides what the tap selects.
            if (const auto onSelect = m_onSelect)
                onSelect(index);
        });
        button->show();
        m_buttons.push_back(button);
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        m_buttons[i]->setItem(items[i]);
    refreshColors();
    // Re-applies the stored selection so new buttons get their selected state; an index now out of
    // range marks no button but stays stored.
    setSelectedIndex(m_selected);
    layoutButtons();
}

TabBarButton* TabBar::button(int index) const
{
    // Out-of-range indices give null.
    return (index >= 0 && index < count()) ? m_buttons[index] : nullptr;
}

void TabBar::setSelectedIndex(int index)
{
    // Any index is stored, -1 and out of range included; every button is then marked by comparing
    // its position.
    m_selected = index;
    for (int i = 0; i < count(); ++i)
        m_buttons[i]->setSelected(i == index);
}

void TabBar::setTintColor(const QColor& color)
{
    m_tint = color;
    refreshColors();
}

void TabBar::setUnselectedItemTintColor(const QColor& color)
{
    m_unselectedTint = color;
    refreshColors();
}

void TabBar::setBarTintColor(const QColor& color)
{
    m_barTint = color;
    update();
}

void TabBar::refreshColors()
{
    // Each button gets the unselected tint as its normal colour and the tint as its selected
    // colour.
    for (TabBarButton* button : m_buttons)
        button->setColors(m_unselectedTint, m_tint);
}

void TabBar::layoutButtons()
{
    // With no buttons there is nothing to place, which also avoids dividing by zero below.
    if (m_buttons.empty())
        return;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        // Integer edges split the width without gaps: 375 with 4 tabs gives edges 0, 93, 187, 281,
        // 375.
        const int left = width() * i / n;
        const int right = width() * (i + 1) / n;
        m_buttons[i]->setGeometry(left, 0, right - left, height());
    }
}

void TabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

QColor TabBar::paintedBackground() const
{
    // An invalid, unset bar tint falls back to the default.
    return m_barTint.isValid() ? m_barTint : kDefaultBar;
}

void TabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), paintedBackground());
    // A 1-pixel hairline across the top edge.
    painter.fillRect(QRect(0, 0, width(), 1), Colors::barHairline);
}
