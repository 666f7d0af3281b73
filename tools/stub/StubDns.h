#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

// A DNS server on 127.0.0.1: UDP on the given port (0: a free one), answering A questions from
// a table (host -> addresses, in order), NXDOMAIN for every other name, or nothing at all when
// silent. Runs on its own thread from construction until stop() or destruction. Throws when
// it cannot bind.
class StubDns {
public:
    explicit StubDns(quint16 port = 0);
    ~StubDns();
    StubDns(const StubDns&) = delete;
    StubDns& operator=(const StubDns&) = delete;

    // Host names compare without regard to case.
    void setAddresses(const QString& host, const QStringList& ipv4);
    // A silent server reads the questions and never answers, like a dead one.
    void setSilent(bool silent) { m_silent.store(silent); }

    quint16 port() const { return m_port; }
    // "127.0.0.1:<port>", the form of the [api] dns_server setting.
    QString address() const;
    // The names asked for, in order.
    QStringList questions() const;

    void stop();

private:
    void run();
    QByteArray answer(const QByteArray& query);

    int m_socket = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_silent{false};
    mutable std::mutex m_mutex;
    QHash<QString, QStringList> m_table;
    QStringList m_questions;
    std::thread m_thread;
};
