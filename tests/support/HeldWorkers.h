#pragma once

#include "support/WorkerScheduler.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A scheduler whose background tasks run on threads of their own, as in the application, while
// timers and main-thread tasks go to the scheduler it wraps. A worker keeps its task, and all
// the task captured, after the task has run, until finish(): a test can make the worker the
// last to let go of what a task holds. A lane's tasks run on such workers too, each worker
// taking the lane's waiting tasks after its own.
class HeldWorkers final : public WorkerScheduler {
public:
    explicit HeldWorkers(std::shared_ptr<Scheduler> wrapped)
        : WorkerScheduler(std::move(wrapped))
    {
    }
    ~HeldWorkers() override { finish(); }

    void background(Task task) override
    {
        std::lock_guard lock(m_mutex);
        m_threads.emplace_back([this, task = std::move(task)]() mutable {
            task();
            std::unique_lock lock(m_mutex);
            ++m_ran;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_finishing; });
            lock.unlock();
            task = nullptr;  // dropped here, on the worker
        });
    }

    // Background tasks that have run to their end (their workers still hold them).
    int ran() const
    {
        std::lock_guard lock(m_mutex);
        return m_ran;
    }

    // Lets every worker drop its task, and waits until they have.
    void finish()
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_mutex);
            m_finishing = true;
            threads.swap(m_threads);
        }
        m_changed.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::thread> m_threads;
    int m_ran = 0;
    bool m_finishing = false;
};
