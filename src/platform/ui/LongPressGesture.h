#pragma once

#include "platform/ui/Gesture.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>

class TimerHandle;

// A press held still on a view (or anywhere inside it) for at least the minimum duration.
// Once recognised it takes the press: a tap on the same press fails, the widgets under the
// finger get a PressCancelEvent (a table row is not selected) and no release. The action runs
// once, when the press is recognised. The duration is measured on the scheduler. Lives as long
// as the view.
class LongPressGesture : public QObject, private PressFollower {
public:
    using Action = std::function<void()>;
    static constexpr double kDefaultMinimumPressDuration = 0.5;

    LongPressGesture(QWidget* view, Action action);
    ~LongPressGesture() override;

    QWidget* view() const { return followedView(); }
    double minimumPressDuration() const { return m_minimumDuration; }
    void setMinimumPressDuration(double seconds) { m_minimumDuration = seconds; }
    // Where the finger is on the press followed last (where it was when recognised, once it
    // is), in the view's coordinates.
    QPoint location() const;

private:
    bool pressBegan(const Press& press) override;
    void pressMoved(const Press& press) override;
    void pressReleased(const Press& press) override;
    bool pressTaken(PressFollower* taker) override;
    void recognise();
    void stopWaiting();

    Action m_action;
    double m_minimumDuration = kDefaultMinimumPressDuration;
    std::shared_ptr<TimerHandle> m_wait;
    bool m_recognised = false;
    QPointF m_position;  // global
};
