#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

class TimerHandle;

// The chat's panels, its input bar and its record table moving together on the platform's
// animation: each view from where it is to its frame. One motion at a time: a motion that is
// still running when another starts, or when the views are placed at once, is first brought to
// its end (every view at its frame, its ending run), so that no view is left half-way or moved
// on after it was placed.
class PanelMotion {
public:
    struct Move {
        QPointer<QWidget> view;  // a view that goes away meanwhile is left out
        QRect frame;
    };

    PanelMotion() = default;
    ~PanelMotion();
    PanelMotion(const PanelMotion&) = delete;
    PanelMotion& operator=(const PanelMotion&) = delete;

    // Moves the views to their frames over `seconds`; `done` runs once they are there.
    void start(const QList<Move>& moves, double seconds, std::function<void()> done = {});
    // Brings a running motion to its end at once.
    void finish();
    bool isRunning() const;

private:
    struct Running;
    std::shared_ptr<Running> m_running;
};
