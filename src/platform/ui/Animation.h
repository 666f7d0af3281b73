#pragma once

#include <QRect>

#include <functional>
#include <memory>

class QWidget;
class TimerHandle;

// Changes drawn frame by frame on the scheduler, easing out: quick at first, settling gently.
// The last frame comes one frame early, so that an animation is surely over once its duration
// has passed. Invalidating the returned handle stops it where it is.
namespace Animation {

inline constexpr double kFrameInterval = 1.0 / 60.0;

// Calls `step` once a frame with the eased progress, in (0, 1], the last call with 1; then
// `done`.
std::shared_ptr<TimerHandle> run(double seconds, std::function<void(double progress)> step,
                                  std::function<void()> done = {});

// Moves and resizes `view` from where it is to `frame` over `seconds`. The view may go away
// while it moves.
std::shared_ptr<TimerHandle> moveView(QWidget* view, const QRect& frame, double seconds);

}  // namespace Animation
