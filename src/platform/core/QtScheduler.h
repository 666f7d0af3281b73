#pragma once

#include "platform/core/Scheduler.h"

class QObject;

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
};
