#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Scheduler.h"

#include <mutex>
#include <vector>

// The tests' scheduler: nothing runs until the test advances time or drains the queue.
// Background tasks, lanes' included, run on the main thread too, in order, so tests stay
// deterministic.
class VirtualScheduler final : public Scheduler {
public:
    explicit VirtualScheduler(std::shared_ptr<ManualClock> clock = nullptr);

    std::shared_ptr<TimerHandle> after(double seconds, Task task) override;
    std::shared_ptr<TimerHandle> every(double seconds, Task task) override;
    void main(Task task) override;
    void background(Task task) override;
    std::shared_ptr<WorkLane> lane(int width) override;

    // Virtual seconds since the scheduler was made.
    double elapsed() const;
    // Moves time forward, running every task that falls due on the way, in time order
    // (tasks scheduled by those tasks included).
    void advance(double seconds);
    // Runs the tasks that are due now, including those they queue; returns how many ran.
    int runPending();
    // Tasks waiting (cancelled ones not counted).
    std::size_t pendingCount() const;

private:
    struct Entry {
        double due;
        double interval;  // 0 for one-shot
        std::uint64_t order;
        Task task;
        std::shared_ptr<TimerHandle> handle;
    };
    std::shared_ptr<TimerHandle> schedule(double delay, double interval, Task task);
    bool runNextDue(double limit);

    std::shared_ptr<ManualClock> m_clock;
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    double m_now = 0.0;
    std::uint64_t m_order = 0;
};
