/*
 * Counts holds on the main thread and keeps the tasks that wait until the count is back to zero. A
 * release crosses to the main thread and reaches the gate through a weak pointer, so a release
 * that comes after the gate is gone does nothing.
 */
#include "platform/net/RequestGate.h"

#include "platform/net/MainThread.h"

#include <utility>

void RequestGate::Hold::release()
{
    // call_once makes a second release count for nothing, such as the one the destructor makes
    // after an explicit release().
    std::call_once(m_released, [this] {
        MainThread::run([gate = m_gate] {
            if (const auto held = gate.lock())
                held->releaseOne();
        });
    });
}

std::shared_ptr<RequestGate> RequestGate::create()
{
    return std::shared_ptr<RequestGate>(new RequestGate());
}

std::shared_ptr<RequestGate::Hold> RequestGate::hold()
{
    MainThread::assertCurrent();
    ++m_holds;
    return std::shared_ptr<Hold>(new Hold(weak_from_this()));
}

bool RequestGate::isOpen() const
{
    MainThread::assertCurrent();
    return m_holds == 0;
}

void RequestGate::whenOpen(Task task)
{
    MainThread::assertCurrent();
    if (m_holds > 0)
        m_waiting.push_back(std::move(task));
    else
        task();
}

void RequestGate::releaseOne()
{
    MainThread::assertCurrent();
    if (--m_holds > 0)
        return;
    // A task may hold the gate again or wait on it: those kept so far run first, in order.
    const std::vector<Task> ready = std::exchange(m_waiting, {});
    for (const Task& task : ready)
        task();
}
