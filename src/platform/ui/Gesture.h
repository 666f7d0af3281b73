#pragma once

#include <QEvent>
#include <QPointF>
#include <QPointer>
#include <QWidget>

// Presses of the left button (a finger on the phone) followed from the press to the release,
// for the gesture recognisers and the scroll views. Every follower of a view sees each press
// that starts on the view or anywhere inside it, whichever widget gets the mouse events. A
// follower may take the press (a long press recognised, a drag that scrolls): the others
// stop following it, and the widgets that got the press are told by a PressCancelEvent and
// get no more of its moves nor its release.

// Sent to the widget that got a press, and to each of its ancestors, when a follower takes
// the press over. A widget that acts on a release (a row that selects, a highlight) drops
// what the press started: the release will not come.
class PressCancelEvent : public QEvent {
public:
    explicit PressCancelEvent(QWidget* taker);

    static QEvent::Type eventType();
    // The view of the follower that took the press.
    QWidget* taker() const { return m_taker; }

private:
    QWidget* m_taker;
};

// One press as a follower sees it; points are global.
struct Press {
    QPointer<QWidget> target;  // the widget that got the press
    QPointF start;
    QPointF position;
};

class PressFollower {
public:
    // Presses may move this far (points) and still count as standing still.
    static constexpr double kSlop = 10.0;

    explicit PressFollower(QWidget* view);
    PressFollower(const PressFollower&) = delete;
    PressFollower& operator=(const PressFollower&) = delete;
    virtual ~PressFollower();

    QWidget* followedView() const { return m_view.data(); }

protected:
    // A press began on the view or inside it; returns whether to follow it.
    virtual bool pressBegan(const Press& press) = 0;
    virtual void pressMoved(const Press& press) = 0;
    virtual void pressReleased(const Press& press) = 0;
    // Another follower took the press (or the press went away). Returns whether to keep
    // following it; the default lets go.
    virtual bool pressTaken(PressFollower* taker);

    // Takes the press this follower follows; false when another follower has it already.
    bool takePress();
    // Stops following the press.
    void letGo();
    bool isFollowing() const;
    // Whether another widget on the way from the press's target up to the view (the view
    // itself not included) takes presses of its own: a button, or a widget that carries a
    // follower of the same kind (marked with the given property name).
    bool claimedOnTheWay(const Press& press, const char* marker) const;

private:
    friend class PressArbiter;
    QPointer<QWidget> m_view;
};
