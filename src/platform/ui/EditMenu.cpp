/*
 * Builds and places each window's edit menu. showMenu replaces the item buttons, sizes each to its
 * title, lines them up in a row, and puts the bar above or below the target with an arrow at the
 * target's centre. While the menu shows, an application-wide event filter hides it on any press
 * outside it; m_filtering pairs installing that filter with removing it in hideMenu or the
 * destructor. A tapped item hides the menu, then runs its action.
 */
#include "platform/ui/EditMenu.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/PaintedText.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr QColor kMenuColor{0x1f, 0x1f, 0x21, 0xeb};
constexpr QColor kDivider{0x5a, 0x5a, 0x5e};
constexpr int kItemPadding = 12;
constexpr int kMargin = 4;
// A strip at the top of the window that the menu never covers. A target too close to it for the
// bar and arrow makes the menu hang below.
constexpr int kStatusBar = 20;
constexpr double kCornerRadius = 7.0;

// One item: a flat button with its title centred in white, cut short on the right when wider than
// the button.
class EditMenuItem final : public QAbstractButton, public ShowsText {
public:
    EditMenuItem(const QString& title, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setObjectName("editMenuItem");
        setFocusPolicy(Qt::NoFocus);
        setFont(systemFont(14));
    }

    PaintedText paintedText() const override
    {
        return {text(), QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, width()), font(), Qt::white};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (isDown())
            painter.fillRect(rect(), QColor(255, 255, 255, 50));
        const PaintedText title = paintedText();
        painter.setPen(title.color);
        painter.setFont(title.font);
        painter.drawText(rect(), Qt::AlignCenter, title.shown);
    }
};

}  // namespace

EditMenu* EditMenu::sharedMenu(QWidget* anyWidget)
{
    QWidget* window = anyWidget ? anyWidget->window() : Window::keyWindow();
    if (!window)
        return nullptr;
    // Only the window's direct children are searched, and that is where this function puts the
    // menu it makes.
    for (QObject* child : window->children()) {
        if (auto* menu = dynamic_cast<EditMenu*>(child))
            return menu;
    }
    auto* menu = new EditMenu(window);
    if (auto* phone = dynamic_cast<Window*>(window))
        phone->addOverlay(menu);
    menu->hide();
    return menu;
}

EditMenu::EditMenu(QWidget* window)
    : QWidget(window)
    , m_window(window)
{
    setObjectName("editMenu");
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

EditMenu::~EditMenu()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
}

QStringList EditMenu::itemTitles() const
{
    QStringList titles;
    for (const Item& item : m_items)
        titles << item.title;
    return titles;
}

void EditMenu::showMenu(const QList<Item>& items, QWidget* view, const QRect& rect)
{
    // The old buttons go first, even when the new list is empty, so a hidden menu holds no stale
    // items.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = items;
    if (items.isEmpty() || !view) {
        hideMenu();
        return;
    }

    const QFontMetrics metrics(systemFont(14));
    int x = 0;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new EditMenuItem(items.at(i).title, this);
        // Each item is as wide as its title plus 12 on each side. A title 28 wide makes a button
        // 52 wide, and the next button starts 52 further right.
        const int width = metrics.horizontalAdvance(items.at(i).title) + 2 * kItemPadding;
        button->setGeometry(x, 0, width, kHeight);
        connect(button, &QAbstractButton::clicked, this, [this, i] { itemTapped(i); });
        button->show();
        m_buttons << button;
        x += width;
    }
    const int width = x;

    // Centred over the target, inside the window; above it when there is room.
    const QRect target(view->mapTo(m_window, rect.topLeft()), rect.size());
    // The bar is kept 4 from both window edges. The max keeps the range valid when the bar is
    // wider than the window, which pins it at 4. For example, a target centre of 50 and a width of
    // 120 give 50 - 60 = -10, which clamps to 4.
    const int left = std::clamp(target.center().x() - width / 2, kMargin,
                                std::max(kMargin, m_window->width() - kMargin - width));
    // The bar is 36 high and the arrow 8, so any target whose top is under 64 makes the menu hang
    // below.
    m_pointsUp = target.top() - kHeight - kArrowHeight < kStatusBar;
    const int top = m_pointsUp ? target.bottom() + 1 : target.top() - kHeight - kArrowHeight;
    // The arrow follows the target centre but stays clear of the rounded corners. In the example
    // above, 50 - 4 = 46 lies within 15 and 105 for a 120-wide bar.
    m_arrowX = std::clamp(target.center().x() - left, static_cast<int>(kCornerRadius) + kArrowHeight,
                          width - static_cast<int>(kCornerRadius) - kArrowHeight);
    setGeometry(left, top, width, kHeight + kArrowHeight);
    const int buttonsTop = m_pointsUp ? kArrowHeight : 0;
    for (QAbstractButton* button : m_buttons)
        button->move(button->x(), buttonsTop);

    show();
    raise();
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    update();
}

void EditMenu::hideMenu()
{
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    hide();
}

void EditMenu::itemTapped(int index)
{
    // The action is copied before hiding, because running it may show the menu again and replace
    // m_items. An index out of range gives an empty action, which is skipped.
    const std::function<void()> action = m_items.value(index).action;
    hideMenu();
    if (action)
        action();
}

bool EditMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Presses on the menu or its items pass. A press anywhere else, in any window of the
        // application, hides the menu.
        if (widget && widget != this && !isAncestorOf(widget))
            hideMenu();
    }
    // The press is never consumed here, so the widget under it still gets it.
    return QWidget::eventFilter(watched, event);
}

void EditMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double barTop = m_pointsUp ? kArrowHeight : 0;
    QPainterPath path;
    path.addRoundedRect(QRectF(0, barTop, width(), kHeight), kCornerRadius, kCornerRadius);
    QPainterPath arrow;
    if (m_pointsUp) {
        // The arrow's base reaches half a point into the bar, so the united path has no seam at
        // the join.
        arrow.moveTo(m_arrowX - kArrowHeight, kArrowHeight + 0.5);
        arrow.lineTo(m_arrowX, 0);
        arrow.lineTo(m_arrowX + kArrowHeight, kArrowHeight + 0.5);
    } else {
        arrow.moveTo(m_arrowX - kArrowHeight, kHeight - 0.5);
        arrow.lineTo(m_arrowX, kHeight + kArrowHeight);
        arrow.lineTo(m_arrowX + kArrowHeight, kHeight - 0.5);
    }
    arrow.closeSubpath();
    painter.fillPath(path.united(arrow), kMenuColor);
    painter.setPen(QPen(kDivider, 1.0));
    // A divider sits at the left edge of each item but the first. It is offset half a point to
    // fall on a pixel centre and inset 6 from the bar's top and bottom.
    for (int i = 1; i < m_buttons.size(); ++i) {
        const double x = m_buttons.at(i)->x() + 0.5;
        painter.drawLine(QPointF(x, barTop + 6), QPointF(x, barTop + kHeight - 6));
    }
}
