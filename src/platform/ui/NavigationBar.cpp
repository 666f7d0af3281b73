/*
 * Paints the bar and rebuilds its contents from the shown NavigationItem. The middle holds the
 * title label or the item's title view; each side holds the item's custom view or a Button the bar
 * makes. rebuild deletes the buttons the bar made, hands back views it no longer shows and adopts
 * the current ones, then calls layoutContent to place everything in the 44-point strip below the
 * status area. The bar and its item point at each other through m_item and the item's m_bar.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int kSideMargin = 8;
constexpr int kMinimumItemWidth = 44;
constexpr int kItemPadding = 8;
// Used whenever no bar tint is set; translucency only lowers its alpha.
const QColor kDefaultBar{248, 248, 248};
}  // namespace

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
    , m_tint(Colors::systemTint)
    , m_title(new Label(this))
{
    setObjectName("navigationBar");
    m_title->setObjectName("navigationTitle");
    m_title->setFont(boldSystemFont(17));
    m_title->setTextAlignment(Qt::AlignHCenter);
    m_title->setTextColor(Qt::black);
    // Presses on the title go through the label to the bar beneath it.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only a starting size; resizeEvent lays the content out again whenever the geometry changes.
    resize(375, kHeight);
}

QFont NavigationBar::titleFont() const
{
    return m_title->font();
}

QColor NavigationBar::titleColor() const
{
    return m_title->textColor();
}

void NavigationBar::setTitleTextAttributes(const QFont& font, const QColor& color)
{
    m_title->setFont(font);
    m_title->setTextColor(color);
    layoutContent();
}

NavigationBar::~NavigationBar()
{
    // The item's back pointer is cleared only while it still names this bar, so an item already
    // shown on another bar is left alone.
    if (m_item && m_item->m_bar == this)
        m_item->m_bar = nullptr;
    // A title view and custom views belong to their items, not to the bar.
    if (QWidget* view = m_titleView.data()) {
        view->hide();
        view->setParent(nullptr);
    }
    release(m_leftCustom);
    release(m_rightCustom);
}

void NavigationBar::setBarTintColor(const QColor& color)
{
    m_barTint = color;
    update();
}

void NavigationBar::setTranslucent(bool translucent)
{
    const bool changed = translucent != m_translucent;
    m_translucent = translucent;
    update();
    // The callback runs only on a real change, because translucency decides where the top screen's
    // view starts.
    if (changed && m_layoutChanged)
        m_layoutChanged();
}

void NavigationBar::setTintColor(const QColor& color)
{
    m_tint = color;
    // Text items get their colour when their buttons are made, so everything is rebuilt.
    rebuild();
}

void NavigationBar::setShadowHidden(bool hidden)
{
    m_shadowHidden = hidden;
    update();
}

void NavigationBar::showItem(NavigationItem* item)
{
    // The old item is detached only if it differs and still points here; showing the same item
    // again just rebuilds.
    if (m_item && m_item != item && m_item->m_bar == this)
        m_item->m_bar = nullptr;
    m_item = item;
    if (item)
        item->m_bar = this;
    rebuild();
}

QString NavigationBar::titleText() const
{
    // Empty while a title view is shown, even though the item still has a title.
    return (m_item && !m_titleView) ? m_item->title() : QString();
}

Button* NavigationBar::leftButton() const
{
    // A custom view counts only when it is itself a Button; any other widget gives null.
    return m_left ? m_left.data() : dynamic_cast<Button*>(m_leftCustom.data());
}

Button* NavigationBar::rightButton() const
{
    return m_right ? m_right.data() : dynamic_cast<Button*>(m_rightCustom.data());
}

void NavigationBar::itemChanged(NavigationItem* item)
{
    if (item == m_item)
        rebuild();
}

void NavigationBar::itemGone(NavigationItem* item)
{
    // Notices about items other than the one shown are ignored.
    if (item != m_item)
        return;
    m_item = nullptr;
    m_titleView = nullptr;
    rebuild();
}

void NavigationBar::discard(QPointer<Button>& button)
{
    // A bar button may be the one whose tap led here: it goes once its event is over.
    if (Button* old = button.data()) {
        old->hide();
        old->deleteLater();
    }
    button = nullptr;
}

void NavigationBar::release(QPointer<QWidget>& view)
{
    if (QWidget* old = view.data()) {
        old->hide();
        // Unparenting hands the view back, so deleting the bar does not delete it.
        old->setParent(nullptr);
    }
    view = nullptr;
}

QWidget* NavigationBar::adoptCustomView(const std::shared_ptr<BarButtonItem>& item)
{
    QWidget* view = item ? item->customView() : nullptr;
    if (!view)
        return nullptr;
    view->setParent(this);
    view->show();
    return view;
}

Button* NavigationBar::makeButton(const std::shared_ptr<BarButtonItem>& item, const char* name)
{
    if (!item)
        return nullptr;
    auto* button = new Button(Button::Kind::Custom, this);
    button->setObjectName(name);
    if (!item->imageName().isEmpty())
        button->setImage(Images::named(item->imageName()));
    if (!item->title().isEmpty()) {
        const QColor tint = item->tintColor().isValid() ? item->tintColor() : m_tint;
        button->setTitle(item->title());
        button->setTitleColor(tint);
        QColor pressed = tint;
        // The highlighted title is the same tint at 20% opacity.
        pressed.setAlphaF(0.2f);
        button->setTitleColor(pressed, Button::Highlighted);
        if (const auto font = item->font())
            button->setTitleFont(*font);
        else
            button->setTitleFont(item->style() == BarButtonItem::Style::Done ? boldSystemFont(17) : systemFont(17));
    }
    // The lambda captures its own copy of the item's shared_ptr.
    button->setAction([item] { item->trigger(); });
    button->show();
    return button;
}

void NavigationBar::rebuild()
{
    // Made buttons are never reused: every rebuild deletes them and, for a side with no custom
    // view, makes new ones.
    discard(m_left);
    discard(m_right);
    // Custom views of items no longer shown go back to their items.
    const auto keeps = [this](const QPointer<QWidget>& view) {
        return m_item && view
            && ((m_item->leftItem() && m_item->leftItem()->customView() == view.data())
                || (m_item->rightItem() && m_item->rightItem()->customView() == view.data()));
    };
    // A custom view still on the current item is not hidden and is adopted again below; any other
    // view is handed back.
    if (!keeps(m_leftCustom))
        release(m_leftCustom);
    if (!keeps(m_rightCustom))
        release(m_rightCustom);
    m_leftCustom = nullptr;
    m_rightCustom = nullptr;
    if (QWidget* view = m_titleView.data()) {
        // The same rule applies to the title view: it is hidden and unparented only if the item no
        // longer shows it.
        if (!m_item || m_item->titleView() != view) {
            view->hide();
            view->setParent(nullptr);
        }
    }
    m_titleView = nullptr;

    if (m_item) {
        m_title->setText(m_item->title());
        if (QWidget* view = m_item->titleView()) {
            m_titleView = view;
            view->setParent(this);
            view->show();
        }
        for (const auto& item : {m_item->leftItem(), m_item->rightItem()}) {
            if (item)
                item->m_changed = [bar = QPointer<NavigationBar>(this)] {
                    if (bar)
                        bar->rebuild();
                };
        }
        m_leftCustom = adoptCustomView(m_item->leftItem());
        m_rightCustom = adoptCustomView(m_item->rightItem());
        // A custom view takes precedence: no button is made for that side.
        if (!m_leftCustom)
            m_left = makeButton(m_item->leftItem(), "navigationLeftItem");
        if (!m_rightCustom)
            m_right = makeButton(m_item->rightItem(), "navigationRightItem");
    } else {
        m_title->clear();
    }
    m_title->setVisible(!m_titleView);
    layoutContent();
}

void NavigationBar::layoutContent()
{
    const int width = this->width();
    auto itemWidth = [](Button* button) {
        // Example: a button whose hint is 20 wide gets max(44, 20 + 16) = 44; one 40 wide gets 56.
        return button ? std::max(kMinimumItemWidth, button->sizeHint().width() + 2 * kItemPadding) : 0;
    };
    // A custom view keeps its own size, centred on the bar's height.
    const auto customSize = [](QWidget* view) {
        QSize size = view->size();
        if (size.isEmpty())
            size = view->sizeHint();
        // The height is capped at 44; the width is not.
        return size.boundedTo(QSize(QWIDGETSIZE_MAX, kBarHeight));
    };
    int leftWidth = itemWidth(m_left);
    int rightWidth = itemWidth(m_right);
    if (m_left)
        m_left->setGeometry(kSideMargin, kStatusBarHeight, leftWidth, kBarHeight);
    if (m_right)
        m_right->setGeometry(width - kSideMargin - rightWidth, kStatusBarHeight, rightWidth, kBarHeight);
    if (QWidget* view = m_leftCustom.data()) {
        const QSize size = customSize(view);
        // The side width becomes the custom view's width, so the title's margin leaves room for
        // it.
        leftWidth = size.width();
        view->setGeometry(kSideMargin, kStatusBarHeight + (kBarHeight - size.height()) / 2, size.width(), size.height());
    }
    if (QWidget* view = m_rightCustom.data()) {
        const QSize size = customSize(view);
        rightWidth = size.width();
        view->setGeometry(width - kSideMargin - size.width(), kStatusBarHeight + (kBarHeight - size.height()) / 2,
                          size.width(), size.height());
    }

    // The title stays centred on the bar, between the items.
    const int side = kSideMargin + std::max(leftWidth, rightWidth) + 4;
    // Both margins use the wider side. Example: width 375, left 44, right 56 gives side = 8 + 56 +
    // 4 = 68 and a title 239 wide from x = 68. When the sides take all the room, the width clamps
    // to 0.
    m_title->setGeometry(side, kStatusBarHeight, std::max(0, width - 2 * side), kBarHeight);
    if (QWidget* view = m_titleView.data()) {
        QSize size = view->size();
        if (size.isEmpty())
            size = view->sizeHint();
        size = size.boundedTo(QSize(width, kBarHeight));
        // The title view is centred on the whole width regardless of the side items, and capped at
        // the bar's size.
        view->setGeometry((width - size.width()) / 2, kStatusBarHeight + (kBarHeight - size.height()) / 2,
                          size.width(), size.height());
    }
}

void NavigationBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

QColor NavigationBar::paintedBackground() const
{
    QColor background = m_barTint.isValid() ? m_barTint : kDefaultBar;
    if (m_translucent)
        background.setAlphaF(std::min(background.alphaF(), 0.94f));
    return background;
}

void NavigationBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), paintedBackground());
    // The hairline is the bottom pixel row, painted over the background.
    if (!m_shadowHidden)
        painter.fillRect(QRect(0, height() - 1, width(), 1), Colors::barHairline);
}
