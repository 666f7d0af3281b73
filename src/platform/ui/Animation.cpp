/*
 * Runs frame-by-frame animations on the shared scheduler. run drives a repeating timer that counts
 * frames, eases the progress and stops itself on its last frame. moveView builds on run to
 * interpolate a widget's geometry between two rects.
 */
#include "platform/ui/Animation.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Animation {

std::shared_ptr<TimerHandle> run(double seconds, std::function<void(double progress)> step,
                                 std::function<void()> done)
{
    // The frame count is one less than the rounded duration in frames: 0.25 s is 15 intervals, so
    // 14 frames. The maximum keeps very short durations at one frame.
    const int frames = std::max(1, int(std::lround(seconds / kFrameInterval)) - 1);
    auto frame = std::make_shared<int>(0);
    // The timer is filled in only after every() returns, and held weakly so the closure does not
    // own its own timer.
    auto handle = std::make_shared<std::weak_ptr<TimerHandle>>();
    auto timer = env::scheduler().every(kFrameInterval, [step = std::move(step), done = std::move(done), frames, frame,
                                                         handle] {
        const double t = std::min(1.0, double(++*frame) / frames);
        const bool last = *frame >= frames;
        // The timer is invalidated before the final step and done run, so no further tick follows
        // them.
        if (last) {
            if (const auto running = handle->lock())
                running->invalidate();
        }
        // Cubic ease-out: t = 0.5 gives 0.875. The last frame is forced to exactly 1.
        step(last ? 1.0 : 1.0 - std::pow(1.0 - t, 3.0));
        if (last && done)
            done();
    });
    *handle = timer;
    return timer;
}

std::shared_ptr<TimerHandle> moveView(QWidget* view, const QRect& frame, double seconds)
{
    const QRectF from = view->geometry();
    const QRectF to = frame;
    return run(seconds, [view = QPointer<QWidget>(view), from, to](double progress) {
        if (!view)
            return;
        const auto at = [progress](double a, double b) { return a + (b - a) * progress; };
        view->setGeometry(QRectF(at(from.x(), to.x()), at(from.y(), to.y()), at(from.width(), to.width()),
                                 at(from.height(), to.height()))
                              .toRect());
    });
}

}  // namespace Animation
