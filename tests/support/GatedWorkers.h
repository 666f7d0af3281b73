#pragma once

#include "support/WorkerScheduler.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A scheduler whose background tasks each get a thread of their own that waits at a gate
// before running its task, while timers and main-thread tasks go to the scheduler it wraps.
// Closed, the gate lets no task start, so that a test sees how many tasks were handed to the
// workers at once; it counts them, and the most handed over and not yet ended at one time. A
// lane's tasks go to such workers too, each worker taking the lane's waiting tasks after its
// own.
class GatedWorkers final : public WorkerScheduler {
public:
    explicit GatedWorkers(std::shared_ptr<Scheduler> wrapped)
        : WorkerScheduler(std::move(wrapped))
    {
    }
    ~GatedWorkers() override
    {
        open();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_mutex);
            threads.swap(m_threads);
        }
        for (std::thread& thread : threads)
            thread.join();
    }

    void background(Task task) override
    {
        std::lock_guard lock(m_mutex);
        ++m_handed;
        m_mostAtOnce = std::max(m_mostAtOnce, m_handed - m_ended);
        m_threads.emplace_back([this, task = std::move(task)]() mutable {
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_open; });
            }
            task();
            task = nullptr;
            std::lock_guard lock(m_mutex);
            ++m_ended;
        });
    }

    // Lets every waiting task, and every later one, start at once.
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

    int handed() const
    {
        std::lock_guard lock(m_mutex);
        return m_handed;
    }
    int mostAtOnce() const
    {
        std::lock_guard lock(m_mutex);
        return m_mostAtOnce;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::thread> m_threads;
    bool m_open = false;
    int m_handed = 0;
    int m_ended = 0;
    int m_mostAtOnce = 0;
};
