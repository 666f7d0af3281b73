#pragma once

#include "platform/core/Scheduler.h"

#include <mutex>
#include <vector>

class QObject;
class QThreadPool;

// The application's scheduler: timers on the main thread's event loop, background work on the
// global thread pool, each lane on a thread pool of its own.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    std::shared_ptr<TimerHandle> after(double seconds, Task task) override;
    std::shared_ptr<TimerHandle> every(double seconds, Task task) override;
    void main(Task task) override;
    void background(Task task) override;
    std::shared_ptr<WorkLane> lane(int width) override;

private:
    void startTimer(double seconds, bool repeating, Task task, std::shared_ptr<TimerHandle> handle);

    QObject* m_context;
    // The lanes' pools, kept until the scheduler goes so that none ends on its own thread.
    std::mutex m_poolsMutex;
    std::vector<std::shared_ptr<QThreadPool>> m_pools;
};
