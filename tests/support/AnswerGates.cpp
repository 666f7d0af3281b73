/*
 * All state sits under one mutex and one condition variable. Every change that can end a wait
 * notifies all waiters, and pass() rechecks the closed flag, the held set and the per-name passes
 * after each wake.
 */
#include "support/AnswerGates.h"

void AnswerGates::hold(const QString& name)
{
    std::lock_guard lock(m_mutex);
    m_held.insert(name);
}

void AnswerGates::release(const QString& name)
{
    {
        std::lock_guard lock(m_mutex);
        m_held.remove(name);
        // Unused passes are dropped too, so a later hold starts with none.
        m_passes.remove(name);
    }
    m_changed.notify_all();
}

void AnswerGates::releaseOne(const QString& name)
{
    {
        std::lock_guard lock(m_mutex);
        ++m_passes[name];
    }
    m_changed.notify_all();
}

bool AnswerGates::pass(const QString& name)
{
    std::unique_lock lock(m_mutex);
    if (m_closed)
        return false;
    if (!m_held.contains(name))
        return true;
    ++m_waiting[name];
    m_changed.wait(lock, [&] { return m_closed || !m_held.contains(name) || m_passes.value(name) > 0; });
    --m_waiting[name];
    // A pass is taken only while the name is still held; otherwise release() has already erased
    // it.
    if (m_held.contains(name) && m_passes.value(name) > 0)
        --m_passes[name];
    return !m_closed;
}

void AnswerGates::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
}

void AnswerGates::reopen()
{
    std::lock_guard lock(m_mutex);
    m_closed = false;
}

int AnswerGates::waiting(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    return m_waiting.value(name);
}
