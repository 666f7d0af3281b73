/*
 * Keeps a code button's countdown in one State that the object holds strongly and its per-second
 * tick holds weakly. `start` resets the seconds, blocks taps and schedules `tick`; each tick
 * lowers the seconds and writes them as the title, and at zero stops the timer, restores the idle
 * title and lets taps through again.
 */
#include "shell/widgets/CodeButtonCountdown.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/Button.h"

CodeButtonCountdown::CodeButtonCountdown(Button* button, QString idleTitle, Look look)
    : m_state(std::make_shared<State>())
{
    m_state->button = button;
    m_state->idleTitle = std::move(idleTitle);
    m_state->look = std::move(look);
}

CodeButtonCountdown::~CodeButtonCountdown()
{
    // Stopping the timer here ends the ticks at once, instead of the scheduler going on calling a
    // tick whose weak pointer no longer locks.
    if (m_state->timer)
        m_state->timer->invalidate();
}

bool CodeButtonCountdown::isCounting() const
{
    return m_state->timer && m_state->timer->isValid();
}

void CodeButtonCountdown::start()
{
    // Invalidating the old timer first keeps a single timer; without it a second `start` would
    // leave two timers ticking, each taking a second off.
    if (m_state->timer)
        m_state->timer->invalidate();
    m_state->remaining = kSeconds;
    setCounting(*m_state, true);
    // The ticks hold the state weakly: a countdown that is gone ticks no more.
    std::weak_ptr<State> weak = m_state;
    m_state->timer = env::scheduler().every(1.0, [weak] {
        if (auto state = weak.lock())
            tick(state);
    });
}

void CodeButtonCountdown::tick(const std::shared_ptr<State>& state)
{
    state->remaining -= 1.0;
    if (state->remaining <= 0) {
        state->remaining = 0;
        state->timer->invalidate();
        if (state->button)
            state->button->setTitle(state->idleTitle);
        setCounting(*state, false);
        return;
    }
    if (state->button)
        state->button->setTitle(QString::number(state->remaining, 'f', 0));
}

void CodeButtonCountdown::setCounting(State& state, bool counting)
{
    Button* button = state.button;
    if (!button)
        return;
    // Taps pass through while it counts; the look stays unless the screen's hook changes it.
    button->setAttribute(Qt::WA_TransparentForMouseEvents, counting);
    if (state.look)
        state.look(button, counting);
}
