/*
 * Scrolls a content widget inside the viewport by placing it at minus the content offset, which is
 * kept as a fractional point in m_offset and mirrored into the hidden scroll bars. Finger drags
 * reach the view through the Dragger, which picks an axis once a press passes the slop and then
 * calls dragBegan, dragMoved and dragEnded in that order; wheel events and scroll-bar moves change
 * the offset directly. Each change of offset, size or inset ends in layoutContent, which places
 * the content widget and resyncs the bars. Released drags and animated offsets glide on an
 * Animation whose handle sits in m_animation, and most other ways of moving the offset stop it
 * first.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/Animation.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Gesture.h"

#include <QChildEvent>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// A wheel notch scrolls this many points.
constexpr double kWheelStep = 40.0;
// A released drag goes on to the next page once past this part of the way.
constexpr double kPageTurn = 1.0 / 3.0;

// Reads a point's coordinate on one axis; setAlong writes it, so the drag, paging and wheel code
// works on either axis alike.
double along(QPointF p, Qt::Orientation axis)
{
    return axis == Qt::Horizontal ? p.x() : p.y();
}

void setAlong(QPointF& p, Qt::Orientation axis, double value)
{
    if (axis == Qt::Horizontal)
        p.setX(value);
    else
        p.setY(value);
}
}  // namespace

// Follows presses inside the scroll view; takes those that move far enough along an axis
// the view can scroll.
class ScrollView::Dragger final : public PressFollower {
public:
    explicit Dragger(ScrollView* view) : PressFollower(view), m_view(view) {}

private:
    bool pressBegan(const Press&) override
    {
        // A new press has no axis yet, so moves within the slop scroll nothing.
        m_axis.reset();
        m_start = m_view->m_offset;
        return true;
    }

    void pressMoved(const Press& press) override
    {
        const QPointF delta = press.position - press.start;
        if (!m_axis) {
            // Until the finger is farther than kSlop from where it went down, the press may still
            // be a tap.
            if (std::hypot(delta.x(), delta.y()) <= kSlop)
                return;
            // The larger component picks the axis and a tie goes to vertical: a move of (6, -9) or
            // of (7, 7) scrolls vertically.
            const auto axis = std::abs(delta.x()) > std::abs(delta.y()) ? Qt::Horizontal : Qt::Vertical;
            // When the view cannot scroll that way or the press cannot be taken, the press is let
            // go and no drag begins.
            if (!m_view->canScroll(axis) || !takePress()) {
                letGo();
                return;
            }
            m_axis = axis;
            m_view->dragBegan();
            // Read again after dragBegan, which stops a glide where it is, so the content moves on
            // from that point rather than from where the press began.
            m_start = m_view->m_offset;
        }
        // Each move passes the whole distance from the press start, so the offset is always the
        // drag's start offset minus the finger's distance.
        m_view->dragMoved(m_start, delta, *m_axis);
    }

    void pressReleased(const Press&) override
    {
        // Only a taken press ends a drag, so a tap calls neither dragEnded nor the rest callback.
        if (m_axis) {
            m_axis.reset();
            m_view->dragEnded(m_start);
        }
    }

    ScrollView* m_view;
    std::optional<Qt::Orientation> m_axis;
    QPointF m_start;
};

ScrollView::ScrollView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_content(new QWidget(viewport()))
{
    // The bars stay hidden but still track the offset through syncScrollBars, and setting their
    // values moves the content.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Nothing is filled, so the view is clear until setBackgroundColor gives a colour.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_content->setObjectName("scrollContent");
    m_content->installEventFilter(this);
    m_dragger = std::make_unique<Dragger>(this);
    layoutContent();
}

ScrollView::~ScrollView()
{
    // The glide stops, then the dragger goes while every member it could reach through m_view
    // still exists; left to member destruction it would outlive m_animation and the callback.
    stopAnimation();
    m_dragger.reset();
}

void ScrollView::setContentSize(const QSize& size)
{
    m_contentSize = size;
    // The offset is not clamped here, so after a shrink it may stay past the new end.
    layoutContent();
}

QPoint ScrollView::contentOffset() const
{
    // m_offset is fractional during glides and rubber-banding; the offset handed out is rounded,
    // e.g. -83.6 reads -84.
    return QPoint(static_cast<int>(std::lround(m_offset.x())), static_cast<int>(std::lround(m_offset.y())));
}

void ScrollView::setContentOffset(const QPoint& offset, bool animated)
{
    // Stopping first keeps an old glide from writing its next frame over the new offset.
    stopAnimation();
    if (animated)
        glideTo(offset, {});
    else
        applyOffset(offset);
}

void ScrollView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    viewport()->setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Window);
    // An invalid or fully transparent colour leaves autofill off, so what lies behind shows
    // through.
    viewport()->setAutoFillBackground(color.isValid() && color.alpha() > 0);
    viewport()->update();
}

void ScrollView::setContentInset(int top, int bottom)
{
    // Judged against the old inset with half a point of slack for a fractional offset, and never
    // during a drag. Example: old top inset 64 and offset -64 count as at top; an inset of 88 then
    // moves the offset to -88.
    const bool atTop = !m_dragging && m_offset.y() <= -m_insetTop + 0.5;
    m_insetTop = top;
    m_insetBottom = bottom;
    if (atTop) {
        stopAnimation();
        m_offset.setY(-top);
    }
    layoutContent();
}

// --- geometry ---------------------------------------------------------------------------

QPointF ScrollView::minimumOffset() const
{
    // Horizontally the content never rests left of 0; vertically the top inset lets it rest below
    // the view's top edge.
    return QPointF(0, -m_insetTop);
}

QPointF ScrollView::maximumOffset() const
{
    // Never below the minimum, so content smaller than the view has no range. Example: content
    // 1000 tall, viewport 600 and bottom inset 49 give a maximum of 449.
    const QSize view = viewport()->size();
    const QPointF minimum = minimumOffset();
    return QPointF(std::max(minimum.x(), double(m_contentSize.width() - view.width())),
                   std::max(minimum.y(), double(m_contentSize.height() + m_insetBottom - view.height())));
}

QPointF ScrollView::clamped(QPointF offset) const
{
    const QPointF low = minimumOffset();
    const QPointF high = maximumOffset();
    return QPointF(std::clamp(offset.x(), low.x(), high.x()), std::clamp(offset.y(), low.y(), high.y()));
}

bool ScrollView::canScroll(Qt::Orientation orientation) const
{
    // Content 400 tall in a 600 view without insets has maximum 0 equal to minimum 0, so vertical
    // drags are let go.
    return along(maximumOffset(), orientation) > along(minimumOffset(), orientation);
}

QPointF ScrollView::restingOffset(QPointF start) const
{
    // Starting clamped makes a rubber-banded offset spring back inside the range on any axis that
    // does not page.
    QPointF target = clamped(m_offset);
    if (!m_paging)
        return target;
    for (const auto axis : {Qt::Horizontal, Qt::Vertical}) {
        const double page = axis == Qt::Horizontal ? viewport()->width() : viewport()->height();
        // A zero-sized view has no page to divide by, so that axis keeps the clamped value.
        if (page <= 0 || !canScroll(axis))
            continue;
        const double position = along(m_offset, axis) / page;
        const double moved = along(m_offset, axis) - along(start, axis);
        double index = std::round(position);
        // Forward drags turn past a third. Page 320: from 0 to 120 is 0.375 of the way, so page 1
        // at 320; to 100 is 0.3125, back to 0. From 320 back to 200 is 0.375 short of page 1, so
        // page 0.
        if (moved > 0)
            index = std::floor(position) + (position - std::floor(position) > kPageTurn ? 1 : 0);
        else if (moved < 0)
            index = std::ceil(position) - (std::ceil(position) - position > kPageTurn ? 1 : 0);
        // Example: content 800 wide in a 320 view has maximum 480, so page 2 at 640 rests at 480.
        const double value = std::clamp(index * page, along(minimumOffset(), axis), along(maximumOffset(), axis));
        setAlong(target, axis, value);
    }
    return target;
}

void ScrollView::applyOffset(QPointF offset)
{
    // Not clamped, so dragMoved's rubber band and setContentOffset can leave the range.
    m_offset = offset;
    layoutContent();
}

void ScrollView::layoutContent()
{
    // The content widget reaches as far as the content size, the view and its children do,
    // so that nothing placed in it is cut off before the view's own edges.
    QSize size = m_contentSize.expandedTo(viewport()->size());
    for (QObject* child : m_content->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            size = size.expandedTo(QSize(widget->geometry().right() + 1, widget->geometry().bottom() + 1));
    }
    // An offset of (0, -64) places the content 64 points below the viewport's top, leaving the top
    // inset empty.
    const QPoint position = -contentOffset();
    // Unchanged geometry is not set again, sparing the move and resize events.
    if (m_content->pos() != position || m_content->size() != size)
        m_content->setGeometry(QRect(position, size));
    syncScrollBars();
}

void ScrollView::syncScrollBars()
{
    const QPointF low = minimumOffset();
    const QPointF high = maximumOffset();
    // The bars get the clamped, rounded offset, as a scroll bar cannot hold a value outside its
    // range.
    const QPointF at = clamped(m_offset);
    // setRange and setValue can call scrollContentsBy; without this flag the rounded, clamped bar
    // value would be written back over a fractional or rubber-banded offset.
    m_syncing = true;
    horizontalScrollBar()->setRange(int(low.x()), int(std::ceil(high.x())));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    horizontalScrollBar()->setValue(int(std::lround(at.x())));
    verticalScrollBar()->setRange(int(low.y()), int(std::ceil(high.y())));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
    verticalScrollBar()->setValue(int(std::lround(at.y())));
    m_syncing = false;
}

void ScrollView::scrollContentsBy(int, int)
{
    // Someone moved a scroll bar: the content follows.
    if (m_syncing)
        return;
    // A bar moved from outside wins over a running glide, which would otherwise pull the content
    // back on its next frame.
    stopAnimation();
    applyOffset(QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

bool ScrollView::viewportEvent(QEvent* event)
{
    // The viewport's size sets the maximum offset and the content widget's least size.
    if (event->type() == QEvent::Resize)
        layoutContent();
    return QAbstractScrollArea::viewportEvent(event);
}

bool ScrollView::eventFilter(QObject* watched, QEvent* event)
{
    // The content widget's own moves and resizes come from layoutContent and are not acted on;
    // only its added children are.
    if (watched == m_content) {
        if (event->type() == QEvent::ChildAdded) {
            // A widget added to the content gets this filter too, so its later moves and resizes
            // grow the content widget through the branch below.
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                child->installEventFilter(this);
            layoutContent();
        }
    } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->parentWidget() == m_content)
            layoutContent();
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void ScrollView::wheelEvent(QWheelEvent* event)
{
    if (m_dragging)
        return;
    const QPoint angle = event->angleDelta();
    // A view that scrolls both ways takes the wheel vertically.
    const auto axis = canScroll(Qt::Vertical) ? Qt::Vertical : Qt::Horizontal;
    if (!canScroll(axis)) {
        // Ignored, the event goes on to the parent widget.
        event->ignore();
        return;
    }
    // A sideways delta counts only when there is no vertical one.
    const int notch = angle.y() != 0 ? angle.y() : angle.x();
    if (notch == 0)
        return;
    // A positive delta, the wheel rolled away from the user, lowers the offset toward the start.
    const double direction = notch > 0 ? -1.0 : 1.0;
    const QPointF start = m_offset;
    QPointF target = m_offset;
    if (m_paging) {
        const double page = axis == Qt::Horizontal ? viewport()->width() : viewport()->height();
        // Paging steps exactly one page from the nearest page, whatever the delta's size.
        const double index = std::round(along(m_offset, axis) / page) + direction;
        setAlong(target, axis, index * page);
        target = clamped(target);
        // At the first or last page the clamped target is unchanged, and nothing glides or calls
        // back.
        if (target != start) {
            stopAnimation();
            QPointer<ScrollView> self(this);
            glideTo(target, [self] {
                if (self)
                    self->cameToRest();
            });
        }
    } else {
        stopAnimation();
        // 120 is one notch in Qt's eighths of a degree: a notch moves 40 points, a trackpad delta
        // of 30 moves 10.
        setAlong(target, axis, along(m_offset, axis) + direction * kWheelStep * std::abs(notch) / 120.0);
        applyOffset(clamped(target));
    }
    event->accept();
}

// --- dragging and animation -------------------------------------------------------------

void ScrollView::dragBegan()
{
    // A touch stops a glide where it is, so the finger takes the content up from that point.
    stopAnimation();
    m_dragging = true;
}

void ScrollView::dragMoved(QPointF start, QPointF fingerDelta, Qt::Orientation axis)
{
    const double low = along(minimumOffset(), axis);
    const double high = along(maximumOffset(), axis);
    // Example: a top inset of 64 makes low -64; a drag from -64 with the finger 40 down gives
    // -104, which bouncing makes -84 and no bouncing -64.
    double value = along(start, axis) - along(fingerDelta, axis);
    // Past an end the content follows the finger at half the pace, or not at all.
    if (value < low)
        value = m_bounces ? low - (low - value) / 2 : low;
    else if (value > high)
        value = m_bounces ? high + (value - high) / 2 : high;
    QPointF offset = m_offset;
    setAlong(offset, axis, value);
    applyOffset(offset);
}

void ScrollView::dragEnded(QPointF start)
{
    m_dragging = false;
    const QPointF target = restingOffset(start);
    // Already at its resting place, the view calls back at once without a glide.
    if (target == m_offset) {
        cameToRest();
        return;
    }
    // The view may be gone when the glide ends.
    QPointer<ScrollView> self(this);
    glideTo(target, [self] {
        if (self)
            self->cameToRest();
    });
}

void ScrollView::cameToRest()
{
    // Copied first, so a callback that replaces or clears itself through setDidEndDecelerating
    // runs on to its end.
    const Callback callback = m_didEndDecelerating;
    if (callback)
        callback();
}

void ScrollView::glideTo(QPointF target, Callback done)
{
    stopAnimation();
    // Frames blend linearly from this offset to the target.
    const QPointF from = m_offset;
    QPointer<ScrollView> self(this);
    m_animation = Animation::run(
        kAnimationDuration,
        [self, from, target](double progress) {
            // Progress of 1 or more lands exactly on the target rather than on a blend.
            if (self)
                self->applyOffset(progress >= 1.0 ? target : from + (target - from) * progress);
        },
        [self, done] {
            if (!self)
                return;
            // A glide started while this one drew its last frame is left running.
            if (self->m_animation && !self->m_animation->isValid())
                self->m_animation.reset();
            if (done)
                done();
        });
}

void ScrollView::stopAnimation()
{
    if (m_animation) {
        // glideTo's finish tests this handle's isValid, so it is invalidated before being dropped;
        // dropping it makes isAnimating false.
        m_animation->invalidate();
        m_animation.reset();
    }
}
