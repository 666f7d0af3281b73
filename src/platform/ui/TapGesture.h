#pragma once

#include "platform/ui/Gesture.h"

#include <QObject>
#include <QPoint>

#include <functional>

// A single tap with one finger on a view: a press anywhere on the view or inside it, released
// without moving away. A button inside the view keeps its own taps, and so does a view inside
// it with a tap gesture of its own. A tap fails when the press is taken over (a long press
// recognised, a drag that scrolls). Lives as long as the view.
class TapGesture : public QObject, private PressFollower {
public:
    using Action = std::function<void()>;

    TapGesture(QWidget* view, Action action);

    QWidget* view() const { return followedView(); }
    // Where the last tap was, in the view's coordinates.
    QPoint location() const { return m_location; }

private:
    bool pressBegan(const Press& press) override;
    void pressMoved(const Press& press) override;
    void pressReleased(const Press& press) override;

    Action m_action;
    QPoint m_location;
};
