#pragma once

#include "platform/core/Scheduler.h"
#include "platform/core/WorkLane.h"

#include <memory>

// A scheduler that leaves time to the one it wraps (timers and the main thread's queue) and
// runs background work on workers of its own, started as the class deriving from it says; a
// lane's tasks go to those workers too, each worker taking the lane's waiting tasks after its
// own.
class WorkerScheduler : public Scheduler {
public:
    explicit WorkerScheduler(std::shared_ptr<Scheduler> time)
        : m_time(std::move(time))
    {
    }

    std::shared_ptr<TimerHandle> after(double seconds, Task task) final { return m_time->after(seconds, std::move(task)); }
    std::shared_ptr<TimerHandle> every(double seconds, Task task) final { return m_time->every(seconds, std::move(task)); }
    void main(Task task) final { m_time->main(std::move(task)); }
    std::shared_ptr<WorkLane> lane(int width) final
    {
        return std::make_shared<WorkLane>(width, [this](Task task) { background(std::move(task)); });
    }

private:
    std::shared_ptr<Scheduler> m_time;
};
