#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <condition_variable>
#include <mutex>

// Answers a test holds back, by name (a path, a picture key): a server thread that reaches a
// held name waits in pass() until the test releases the name or the server closes the gates.
// What is held is observable: waiting() tells how many answers wait at the gate now, so a
// test knows a request has arrived and is not answered yet, with no clock involved.
class AnswerGates {
public:
    // Answers for `name` wait from now on, until release().
    void hold(const QString& name);
    // Lets waiting and later answers for `name` go.
    void release(const QString& name);
    // Lets one answer for `name` go, one that waits now or else the next to come, and keeps
    // the others held: two answers to the same path can be handed over one at a time.
    void releaseOne(const QString& name);

    // Server side: returns once `name` is not held; false when the gates were closed meanwhile
    // (the server stops and must not answer).
    bool pass(const QString& name);
    // Ends every wait at once and lets everything through until reopen() (a stopping server).
    void close();
    void reopen();

    // Answers for `name` waiting at the gate now.
    int waiting(const QString& name) const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QSet<QString> m_held;
    QHash<QString, int> m_waiting;
    QHash<QString, int> m_passes;  // answers let through one at a time, not yet taken
    bool m_closed = false;
};
