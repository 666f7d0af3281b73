/*
 * Follows presses on a scroll area through PressFollower and turns a pull at one edge into a
 * refresh. State moves between Idle, Pulling and Refreshing through setState, which lets the
 * subclass update its labels and then shows or hides the control. While refreshing, a scheduler
 * timer cycles the frames. The control places itself over the viewport's edge from the area's
 * contents rect and content insets.
 */
#include "platform/ui/RefreshControl.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Images.h"
#include "platform/ui/ScrollInsets.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <cmath>

namespace {
// Between the frame and the labels.
constexpr int kGap = 12;
}

RefreshControl::RefreshControl(QAbstractScrollArea* area, Edge edge, int height, Action action)
    : QWidget(area)
    , PressFollower(area)
    , m_area(area)
    , m_edge(edge)
    , m_height(height)
    , m_action(std::move(action))
    , m_frames(frames())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    // The filter sees the area's resizes, so a shown control follows the area's size.
    area->installEventFilter(this);
}

RefreshControl::~RefreshControl()
{
    stopFrames();
}

QList<QPixmap> RefreshControl::frames()
{
    QList<QPixmap> list;
    for (int i = 1; i <= kFrameCount; ++i)
        list << Images::named(QString::asprintf("refresh_%03d", i));
    return list;
}

void RefreshControl::beginRefreshing()
{
    if (m_state == State::Refreshing)
        return;
    setState(State::Refreshing);
    startFrames();
    // The action may end the refresh at once, or take the area (and this control) away.
    const Action action = m_action;
    if (action)
        action();
}

void RefreshControl::endRefreshing()
{
    if (m_state != State::Refreshing)
        return;
    stopFrames();
    setState(State::Idle);
}

void RefreshControl::setState(State state)
{
    const State previous = m_state;
    m_state = state;
    if (state != State::Refreshing)
        m_frame = 0;
    stateChanged(previous);
    showAsNeeded();
}

void RefreshControl::showAsNeeded()
{
    // Shown while busy or during any pull, including one shorter than the height, which shows in
    // the Idle state.
    const bool shown = m_state == State::Refreshing || m_pulled > 0;
    if (shown) {
        place();
        layoutLabels();
        show();
        raise();
        update();
    } else {
        hide();
    }
}

void RefreshControl::startFrames()
{
    stopFrames();
    m_frame = 0;
    // The guarded pointer turns a tick after destruction into nothing; the destructor also stops
    // the timer.
    QPointer<RefreshControl> self(this);
    m_ticker = env::scheduler().every(kFrameInterval, [self] {
        if (!self)
            return;
        self->m_frame = (self->m_frame + 1) % kFrameCount;
        self->update();
    });
}

void RefreshControl::stopFrames()
{
    if (m_ticker) {
        m_ticker->invalidate();
        m_ticker.reset();
    }
}

// --- placement and drawing --------------------------------------------------------------

void RefreshControl::place()
{
    // Where the viewport goes (the areas here set no viewport margins and show no scroll
    // bars), from the area's own frame: an area that has not been shown yet has its frame but
    // has not laid its viewport out (a list that starts refreshing as its screen is built).
    const QRect port = m_area->contentsRect();
    const auto* insets = dynamic_cast<const ScrollInsets*>(m_area);
    int y = 0;
    // Example: a bottom edge with a 300 high port starting at 0, no inset and a height of 60 gives
    // y = 299 + 1 - 0 - 60 = 240.
    if (m_edge == Edge::Top)
        y = port.top() + (insets ? insets->contentInsetTop() : 0);
    else
        y = port.bottom() + 1 - (insets ? insets->contentInsetBottom() : 0) - m_height;
    setGeometry(port.left(), y, port.width(), m_height);
}

QRect RefreshControl::frameRect(int* labelsLeft, int* labelsWidth) const
{
    const QPixmap frame = m_frames.value(m_frame);
    // There is no frame size when the subclass hides the frame or the picture is missing, so the
    // labels alone are centred.
    const QSize size = (showsFrame() && !frame.isNull()) ? frame.deviceIndependentSize().toSize() : QSize();
    const QList<QWidget*> labels = visibleLabels();
    int textWidth = 0;
    for (QWidget* label : labels)
        textWidth = std::max(textWidth, label->sizeHint().width());
    const int gap = (size.isEmpty() || labels.isEmpty()) ? 0 : kGap;
    // Frame, gap and widest label are centred as one block: a 320 wide control, a 30 wide frame
    // and a 100 wide label put the frame at (320 - 142) / 2 = 89 and the labels at 131.
    const int left = (width() - (size.width() + gap + textWidth)) / 2;
    if (labelsLeft)
        *labelsLeft = left + size.width() + gap;
    if (labelsWidth)
        *labelsWidth = textWidth;
    return QRect(QPoint(left, (height() - size.height()) / 2), size);
}

void RefreshControl::layoutLabels()
{
    const QList<QWidget*> labels = visibleLabels();
    if (labels.isEmpty())
        return;
    int left = 0;
    int textWidth = 0;
    frameRect(&left, &textWidth);
    const int lineHeight = height() / int(labels.size());
    for (int i = 0; i < labels.size(); ++i)
        labels[i]->setGeometry(left, i * lineHeight, textWidth, lineHeight);
}

void RefreshControl::paintEvent(QPaintEvent*)
{
    const QRect target = frameRect(nullptr, nullptr);
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, m_frames.value(m_frame));
}

void RefreshControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutLabels();
}

bool RefreshControl::eventFilter(QObject* watched, QEvent* event)
{
    // This happens only while shown; a hidden control is placed again when showAsNeeded shows it.
    if (watched == m_area && event->type() == QEvent::Resize && !isHidden())
        place();
    return QWidget::eventFilter(watched, event);
}

// --- pulling ----------------------------------------------------------------------------

bool RefreshControl::atEdge() const
{
    const QScrollBar* bar = m_area->verticalScrollBar();
    // For the top edge the area must be scrolled to the minimum, for the bottom edge to the
    // maximum; an area with nothing to scroll counts as at both.
    return m_edge == Edge::Top ? bar->value() <= bar->minimum() : bar->value() >= bar->maximum();
}

bool RefreshControl::pressBegan(const Press&)
{
    m_pulled = 0;
    return m_state != State::Refreshing && atEdge();
}

void RefreshControl::pressMoved(const Press& press)
{
    const QPointF delta = press.position - press.start;
    // A mostly sideways move past the slop ends the pull and gives the press up.
    if (std::abs(delta.x()) > kSlop && std::abs(delta.x()) > std::abs(delta.y())) {
        dropPull();
        letGo();
        return;
    }
    // Only movement away from the edge counts, and moving back toward it gives 0. Reaching
    // m_height, e.g. 60 points for a 60 high control, switches to Pulling.
    m_pulled = std::max(0.0, m_edge == Edge::Top ? delta.y() : -delta.y());
    const State state = m_pulled >= m_height ? State::Pulling : State::Idle;
    if (state != m_state)
        setState(state);
    else
        showAsNeeded();
}

void RefreshControl::pressReleased(const Press&)
{
    const bool far = m_state == State::Pulling;
    m_pulled = 0;
    if (far)
        beginRefreshing();
    else
        dropPull();
}

bool RefreshControl::pressTaken(PressFollower* taker)
{
    // The area itself scrolling under the finger is the pull; anything else ends it.
    if (taker && taker->followedView() == m_area)
        return true;
    dropPull();
    return false;
}

void RefreshControl::dropPull()
{
    m_pulled = 0;
    if (m_state == State::Pulling)
        setState(State::Idle);
    else
        showAsNeeded();
}
