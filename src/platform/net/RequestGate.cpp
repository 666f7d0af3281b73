#include "platform/net/RequestGate.h"

#include "platform/net/MainThread.h"

#include <utility>

void RequestGate::Hold::release()
{
    std::call_once(m_released, [this] {
        if (const auto gate = m_gate.lock())
            gate->releaseOne();
    });
}

std::shared_ptr<RequestGate> RequestGate::create()
{
    return std::shared_ptr<RequestGate>(new RequestGate());
}

std::shared_ptr<RequestGate::Hold> RequestGate::hold()
{
    std::lock_guard lock(m_mutex);
    ++m_holds;
    return std::shared_ptr<Hold>(new Hold(weak_from_this()));
}

bool RequestGate::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_holds == 0;
}

void RequestGate::whenOpen(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_holds > 0) {
            m_waiting.push_back(std::move(task));
            return;
        }
    }
    MainThread::run(std::move(task));
}

void RequestGate::releaseOne()
{
    std::vector<Task> ready;
    {
        std::lock_guard lock(m_mutex);
        if (--m_holds > 0)
            return;
        ready = std::exchange(m_waiting, {});
    }
    if (ready.empty())
        return;
    // One hop for all of them keeps their order.
    MainThread::run([ready = std::move(ready)] {
        for (const Task& task : ready)
            task();
    });
}
