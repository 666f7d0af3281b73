#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationItem.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kSideMargin = 8;
constexpr int kMinimumItemWidth = 44;
constexpr int kItemPadding = 8;
const QColor kDefaultBar{248, 248, 248};
}  // namespace

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
    , m_tint(Colors::systemTint)
    , m_title(new QLabel(this))
{
    setObjectName("navigationBar");
    m_title->setObjectName("navigationTitle");
    m_title->setFont(boldSystemFont(17));
    m_title->setAlignment(Qt::AlignCenter);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_title->setPalette(palette);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(375, kHeight);
}

NavigationBar::~NavigationBar()
{
    if (m_item && m_item->m_bar == this)
        m_item->m_bar = nullptr;
    // A title view belongs to its item, not to the bar.
    if (QWidget* view = m_titleView.data()) {
        view->hide();
        view->setParent(nullptr);
    }
}

void NavigationBar::setBarTintColor(const QColor& color)
{
    m_barTint = color;
    update();
}

void NavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    update();
}

void NavigationBar::setTintColor(const QColor& color)
{
    m_tint = color;
    rebuild();
}

void NavigationBar::showItem(NavigationItem* item)
{
    if (m_item && m_item != item && m_item->m_bar == this)
        m_item->m_bar = nullptr;
    m_item = item;
    if (item)
        item->m_bar = this;
    rebuild();
}

QString NavigationBar::titleText() const
{
    return (m_item && !m_titleView) ? m_item->title() : QString();
}

void NavigationBar::itemChanged(NavigationItem* item)
{
    if (item == m_item)
        rebuild();
}

void NavigationBar::itemGone(NavigationItem* item)
{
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

Button* NavigationBar::makeButton(const std::shared_ptr<BarButtonItem>& item, const char* name)
{
    if (!item)
        return nullptr;
    auto* button = new Button(Button::Kind::Custom, this);
    button->setObjectName(name);
    if (!item->imageName().isEmpty())
        button->setImage(Images::named(item->imageName()));
    if (!item->title().isEmpty()) {
        button->setTitle(item->title());
        button->setTitleColor(m_tint);
        QColor pressed = m_tint;
        pressed.setAlphaF(0.2f);
        button->setTitleColor(pressed, Button::Highlighted);
        button->setTitleFont(item->style() == BarButtonItem::Style::Done ? boldSystemFont(17) : systemFont(17));
    }
    button->setAction([item] { item->trigger(); });
    button->show();
    return button;
}

void NavigationBar::rebuild()
{
    discard(m_left);
    discard(m_right);
    if (QWidget* view = m_titleView.data()) {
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
        m_left = makeButton(m_item->leftItem(), "navigationLeftItem");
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
        return button ? std::max(kMinimumItemWidth, button->sizeHint().width() + 2 * kItemPadding) : 0;
    };
    const int leftWidth = itemWidth(m_left);
    const int rightWidth = itemWidth(m_right);
    if (m_left)
        m_left->setGeometry(kSideMargin, kStatusBarHeight, leftWidth, kBarHeight);
    if (m_right)
        m_right->setGeometry(width - kSideMargin - rightWidth, kStatusBarHeight, rightWidth, kBarHeight);

    // The title stays centred on the bar, between the items.
    const int side = kSideMargin + std::max(leftWidth, rightWidth) + 4;
    m_title->setGeometry(side, kStatusBarHeight, std::max(0, width - 2 * side), kBarHeight);
    m_title->setText(QFontMetrics(m_title->font()).elidedText(m_item ? m_item->title() : QString(),
                                                               Qt::ElideRight, m_title->width()));
    if (QWidget* view = m_titleView.data()) {
        QSize size = view->size();
        if (size.isEmpty())
            size = view->sizeHint();
        size = size.boundedTo(QSize(width, kBarHeight));
        view->setGeometry((width - size.width()) / 2, kStatusBarHeight + (kBarHeight - size.height()) / 2,
                          size.width(), size.height());
    }
}

void NavigationBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void NavigationBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor background = m_barTint.isValid() ? m_barTint : kDefaultBar;
    if (m_translucent)
        background.setAlphaF(std::min(background.alphaF(), 0.94f));
    painter.fillRect(rect(), background);
    painter.fillRect(QRect(0, height() - 1, width(), 1), Colors::barHairline);
}
