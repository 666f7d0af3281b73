#pragma once

#include "support/VirtualScheduler.h"
#include "support/WorkerScheduler.h"

#include <QThreadPool>

#include <atomic>
#include <memory>

// The walk's scheduler: the test's virtual time for the main thread (timers, the main queue),
// and a real thread pool for background work, as in the application, so that a picture
// decoded in the background does not count as time the screen was frozen, and work that ends
// on another thread ends there. Lanes run on that pool too. It counts the background tasks
// still running.
class WalkScheduler final : public WorkerScheduler {
public:
    explicit WalkScheduler(std::shared_ptr<VirtualScheduler> time) : WorkerScheduler(std::move(time)) {}
    ~WalkScheduler() override { m_pool.waitForDone(); }

    void background(Task task) override
    {
        ++*m_running;
        m_pool.start([running = m_running, task = std::move(task)] {
            task();
            --*running;
        });
    }

    int backgroundRunning() const { return m_running->load(); }
    void waitForBackground() { m_pool.waitForDone(); }

private:
    std::shared_ptr<std::atomic<int>> m_running = std::make_shared<std::atomic<int>>(0);
    QThreadPool m_pool;
};
