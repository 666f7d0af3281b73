#include "platform/core/WorkLane.h"

#include <algorithm>
#include <deque>
#include <mutex>

struct WorkLane::State {
    int width = 1;
    Start start;
    std::mutex mutex;
    std::deque<Task> waiting;
    int running = 0;

    // Runs `task`, then the waiting ones in turn, until none is left.
    static void work(const std::shared_ptr<State>& state, Task task)
    {
        while (task) {
            task();
            task = nullptr;  // what it holds goes here, outside the lock
            std::lock_guard lock(state->mutex);
            if (state->waiting.empty()) {
                --state->running;
                return;
            }
            task = std::move(state->waiting.front());
            state->waiting.pop_front();
        }
    }
};

WorkLane::WorkLane(int width, Start start) : m_state(std::make_shared<State>())
{
    m_state->width = std::max(1, width);
    m_state->start = std::move(start);
}

WorkLane::~WorkLane()
{
    std::deque<Task> dropped;
    std::lock_guard lock(m_state->mutex);
    dropped.swap(m_state->waiting);
}

void WorkLane::run(Task task)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->running >= m_state->width) {
            m_state->waiting.push_back(std::move(task));
            return;
        }
        ++m_state->running;
    }
    // The running task keeps the lane's state: it takes the waiting tasks after it.
    m_state->start([state = m_state, task = std::move(task)]() mutable { State::work(state, std::move(task)); });
}
