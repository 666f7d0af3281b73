/*
 * Animates view frames through a shared Running record that the platform animation's callbacks
 * reach only through a weak pointer. A motion that the owner has dropped is therefore no longer
 * applied. start() first finishes any earlier motion, then takes each view's present geometry as
 * its start. Progress ticks interpolate every view toward its target. Completion, or finish(),
 * calls end(), which places every view at its target and runs done once.
 */
#include "messages/PanelMotion.h"

#include "platform/core/Scheduler.h"
#include "platform/ui/Animation.h"

struct PanelMotion::Running {
    QList<Move> moves;
    QList<QRectF> from;
    std::function<void()> done;
    std::shared_ptr<TimerHandle> timer;
    bool ended = false;

    void place(double progress)
    {
        for (int i = 0; i < moves.size(); ++i) {
            QWidget* view = moves.at(i).view.data();
            if (!view)
                continue;
            const QRectF a = from.at(i);
            const QRectF b = moves.at(i).frame;
            // Linear: at progress 0.25 a view going from x 0 to x 100 is placed at 25.
            const auto at = [progress](double x, double y) { return x + (y - x) * progress; };
            view->setGeometry(QRectF(at(a.x(), b.x()), at(a.y(), b.y()), at(a.width(), b.width()),
                                     at(a.height(), b.height()))
                                  .toRect());
        }
    }

    void end()
    {
        // The animation's completion and finish() can both reach end(); the flag keeps the second
        // call from placing the views or running done again.
        if (ended)
            return;
        ended = true;
        if (timer)
            timer->invalidate();
        place(1.0);
        // done is moved out before it is called, so it runs at most once.
        if (auto finished = std::move(done))
            finished();
    }
};

// done is not run when the motion is destroyed.
PanelMotion::~PanelMotion()
{
    // The views belong to the chat that goes with this motion: nothing more is moved.
    if (m_running && m_running->timer)
        m_running->timer->invalidate();
}

void PanelMotion::start(const QList<Move>& moves, double seconds, std::function<void()> done)
{
    finish();
    auto running = std::make_shared<Running>();
    running->moves = moves;
    for (const Move& move : moves)
        running->from.append(move.view ? QRectF(move.view->geometry()) : QRectF(move.frame));
    running->done = std::move(done);
    m_running = running;
    const std::weak_ptr<Running> weak = running;
    running->timer = Animation::run(
        seconds,
        [weak](double progress) {
            if (auto motion = weak.lock(); motion && !motion->ended)
                motion->place(progress);
        },
        [weak] {
            if (auto motion = weak.lock())
                motion->end();
        });
}

void PanelMotion::finish()
{
    // m_running is emptied before end() runs, so a done that starts a new motion is not finished
    // by this call.
    if (auto running = std::move(m_running))
        running->end();
}

bool PanelMotion::isRunning() const
{
    return m_running && !m_running->ended;
}
