#pragma once

#include <atomic>
#include <functional>
#include <memory>

class WorkLane;

// A scheduled task's handle. Invalidating it stops a repeating task and cancels a pending one;
// it is safe to call from inside the task itself.
class TimerHandle {
public:
    void invalidate() { m_valid.store(false); }
    bool isValid() const { return m_valid.load(); }

private:
    std::atomic<bool> m_valid{true};
};

// The one way to wait or to change threads. The application's scheduler runs on Qt's event
// loop and thread pools; tests use a virtual one whose time only moves when the test says so.
class Scheduler {
public:
    using Task = std::function<void()>;

    virtual ~Scheduler() = default;

    // Runs the task once on the main thread after the given number of seconds.
    virtual std::shared_ptr<TimerHandle> after(double seconds, Task task) = 0;
    // Runs the task on the main thread every given number of seconds until invalidated.
    virtual std::shared_ptr<TimerHandle> every(double seconds, Task task) = 0;
    // Queues the task on the main thread; never runs it inline, also when called there.
    virtual void main(Task task) = 0;
    // Runs the task off the main thread.
    virtual void background(Task task) = 0;
    // A lane of background work of its own, at most `width` tasks at a time: in the
    // application on threads of its own, never those of background().
    virtual std::shared_ptr<WorkLane> lane(int width) = 0;
};
