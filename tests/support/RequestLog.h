#pragma once

#include "platform/net/HttpClient.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

// Counts the application's requests where they start: the HTTP client reports each call the
// moment it is made (on the main thread: a request from a worker once its entry has brought it
// there), before anything reaches the network, so "nothing was sent" holds as soon as the code
// that would send has run; no wait for a server can hide a late request. It also
// counts the answers whose handlers have run, so a test can wait until an answer that changes
// nothing visible has been dealt with.
//
// Paths are those of the URLs as sent ("/index.php/v3/vkt/login"), the same as
// FakeApiServer records.
class RequestLog : public std::enable_shared_from_this<RequestLog> {
public:
    // The hook to give the client (HttpClient::Options::trace); it holds the log.
    decltype(HttpClient::Options::trace) hook();

    int started() const;
    int started(const QString& path) const;
    int handled(const QString& path) const;

private:
    void start(const QString& path);
    void finish(const QString& path);

    mutable std::mutex m_mutex;
    int m_started = 0;
    QHash<QString, int> m_startedByPath;
    QHash<QString, int> m_handledByPath;
};
