#pragma once

#include <functional>
#include <memory>

// Background work of one kind kept to a few tasks at a time, so that it can neither take every
// thread nor be held up behind other work: at most `width` of its tasks run at once; the others
// wait in the lane, in the order given, and run on the thread of one that ends. How a task is
// started off the main thread is the scheduler's (see Scheduler::lane).
class WorkLane {
public:
    using Task = std::function<void()>;
    // Starts a task off the main thread; called from any thread.
    using Start = std::function<void(Task task)>;

    WorkLane(int width, Start start);
    // Tasks still waiting are dropped; those running end as they would.
    ~WorkLane();

    WorkLane(const WorkLane&) = delete;
    WorkLane& operator=(const WorkLane&) = delete;

    // May be called from any thread.
    void run(Task task);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
