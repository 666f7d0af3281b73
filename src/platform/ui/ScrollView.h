#pragma once

#include "platform/ui/ScrollInsets.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointF>
#include <QSize>

#include <functional>
#include <memory>

class TimerHandle;

// A view that shows a part of a larger content: children of contentView() have their frames
// in content coordinates, and the content offset is the content point at the view's top-left
// corner. A finger drag scrolls along the axis it starts in, when the content is larger than
// the view that way (a drag inside a view that scrolls the same way goes to that view). With
// paging, a released drag settles on a whole page, a page being the view's size: past a third
// of the way to the next page it goes on to that page, otherwise it goes back. Settling,
// bouncing back and animated offsets are over within kAnimationDuration on the scheduler.
//
// The scroll bars (never shown) mirror the offset, as in any QAbstractScrollArea: at the top
// the vertical bar is at its minimum, at the end at its maximum.
class ScrollView : public QAbstractScrollArea, public ScrollInsets {
public:
    static constexpr double kAnimationDuration = 0.3;
    using Callback = std::function<void()>;

    explicit ScrollView(QWidget* parent = nullptr);
    ~ScrollView() override;

    QWidget* contentView() const { return m_content; }

    QSize contentSize() const { return m_contentSize; }
    void setContentSize(const QSize& size);

    QPoint contentOffset() const;
    // The offset is taken as given (not held within the content); an animated change glides
    // there. Either stops a settling or gliding view where it is first.
    void setContentOffset(const QPoint& offset, bool animated = false);

    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool paging) { m_paging = paging; }
    // Whether a drag may pull the content past its ends (it springs back on release).
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }

    // Invalid (the default) is clear: what lies behind shows through.
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);

    // Runs once each time a drag has ended and the view has come to rest (after settling on a
    // page or springing back). Offsets set in code do not call it.
    void setDidEndDecelerating(Callback callback) { m_didEndDecelerating = std::move(callback); }

    bool isDragging() const { return m_dragging; }
    bool isAnimating() const { return m_animation != nullptr; }

    int contentInsetTop() const override { return m_insetTop; }
    int contentInsetBottom() const override { return m_insetBottom; }
    void setContentInset(int top, int bottom) override;

protected:
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class Dragger;
    friend class Dragger;

    // The offsets the content may rest at.
    QPointF minimumOffset() const;
    QPointF maximumOffset() const;
    QPointF clamped(QPointF offset) const;
    bool canScroll(Qt::Orientation orientation) const;
    // Where a released drag from `start` comes to rest.
    QPointF restingOffset(QPointF start) const;

    void applyOffset(QPointF offset);
    void layoutContent();
    void syncScrollBars();
    void glideTo(QPointF target, Callback done);
    void stopAnimation();
    void dragBegan();
    void dragMoved(QPointF start, QPointF fingerDelta, Qt::Orientation axis);
    void dragEnded(QPointF start);
    void cameToRest();

    QWidget* m_content;
    std::unique_ptr<Dragger> m_dragger;
    QSize m_contentSize;
    QPointF m_offset;
    int m_insetTop = 0;
    int m_insetBottom = 0;
    bool m_paging = false;
    bool m_bounces = true;
    bool m_dragging = false;
    bool m_syncing = false;
    QColor m_background;
    Callback m_didEndDecelerating;
    std::shared_ptr<TimerHandle> m_animation;
};
