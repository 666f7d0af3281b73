/*
 * Hands each status report to the event loop through a private QObject, so the callback runs later
 * and is skipped when stop() came first or no callback is set.
 */
#include "support/FakeReachability.h"

#include <QObject>

FakeReachability::FakeReachability(Status initial)
    : m_context(std::make_unique<QObject>()), m_status(initial)
{
}

FakeReachability::~FakeReachability() = default;

void FakeReachability::start()
{
    m_running = true;
    report();
}

void FakeReachability::setStatus(Status status)
{
    m_status = status;
    if (m_running)
        report();
}

void FakeReachability::report()
{
    const Status status = m_status;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, status] {
            if (!m_running || !m_callback)
                return;
            // The copy keeps the call alive even if the callback replaces itself through
            // setStatusCallback.
            StatusCallback callback = m_callback;
            callback(status);
        },
        Qt::QueuedConnection);
}
