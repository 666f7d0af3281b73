/*
 * Runs scheduled tasks on the calling thread only when a test advances virtual time or drains what
 * is due. Every kind of task becomes an Entry in one vector with a due time, a repeat interval and
 * an insertion order. runNextDue takes the earliest, ties going to the lower order, moves time and
 * the optional ManualClock to it, and runs the task outside the mutex. Cancelled entries are
 * dropped lazily once their handle is invalid.
 */
#include "support/VirtualScheduler.h"

#include "platform/core/WorkLane.h"

#include <algorithm>

VirtualScheduler::VirtualScheduler(std::shared_ptr<ManualClock> clock)
    : m_clock(std::move(clock))
{
}

std::shared_ptr<TimerHandle> VirtualScheduler::after(double seconds, Task task)
{
    // A negative delay is clamped to zero, so the task runs at the next drain.
    return schedule(std::max(0.0, seconds), 0.0, std::move(task));
}

std::shared_ptr<TimerHandle> VirtualScheduler::every(double seconds, Task task)
{
    // A zero interval would spin forever; a repeating task waits at least a millisecond.
    const double interval = std::max(0.001, seconds);
    return schedule(interval, interval, std::move(task));
}

void VirtualScheduler::main(Task task)
{
    schedule(0.0, 0.0, std::move(task));
}

void VirtualScheduler::background(Task task)
{
    schedule(0.0, 0.0, std::move(task));
}

std::shared_ptr<WorkLane> VirtualScheduler::lane(int width)
{
    // Lane tasks go through background, so they too wait for advance or runPending.
    return std::make_shared<WorkLane>(width, [this](Task task) { background(std::move(task)); });
}

std::shared_ptr<TimerHandle> VirtualScheduler::schedule(double delay, double interval, Task task)
{
    auto handle = std::make_shared<TimerHandle>();
    std::lock_guard lock(m_mutex);
    // m_order breaks ties between equal due times, so tasks due together run in the order they
    // were scheduled.
    m_entries.push_back(Entry{m_now + delay, interval, m_order++, std::move(task), handle});
    return handle;
}

double VirtualScheduler::elapsed() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

bool VirtualScheduler::runNextDue(double limit)
{
    Entry entry;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [](const Entry& e) { return !e.handle->isValid(); });
        auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        if (next == m_entries.end() || next->due > limit)
            return false;
        entry = *next;
        if (entry.interval > 0.0) {
            // A repeating entry is rescheduled before it runs, with a fresh order, so it falls
            // behind others due at the same time.
            next->due += entry.interval;
            next->order = m_order++;
        } else {
            m_entries.erase(next);
        }
        if (entry.due > m_now) {
            if (m_clock)
                m_clock->advance(entry.due - m_now);
            m_now = entry.due;
        }
    }
    if (entry.interval == 0.0)
        entry.handle->invalidate();
    // Runs unlocked, so the task can schedule more or read elapsed without deadlock.
    entry.task();
    return true;
}

void VirtualScheduler::advance(double seconds)
{
    const double target = elapsed() + std::max(0.0, seconds);
    while (runNextDue(target)) {
    }
    std::lock_guard lock(m_mutex);
    // Time ends exactly at target even when nothing was due there.
    if (m_clock)
        m_clock->advance(target - m_now);
    m_now = target;
}

int VirtualScheduler::runPending()
{
    int count = 0;
    // The limit is fixed at the current time; zero-delay tasks queued meanwhile are due at it and
    // run in the same loop.
    const double now = elapsed();
    while (runNextDue(now))
        ++count;
    return count;
}

std::size_t VirtualScheduler::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
        [](const Entry& e) { return e.handle->isValid(); }));
}
