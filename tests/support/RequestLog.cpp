/*
 * Builds the HTTP client's trace hook, which counts a request's path when the call is made and
 * again after its result handler has run. Every counter is read and written under one mutex.
 */
#include "support/RequestLog.h"

#include <QUrl>

decltype(HttpClient::Options::trace) RequestLog::hook()
{
    // The hook and each wrapped handler keep the log alive by shared pointer. shared_from_this
    // needs the log to be owned by a shared_ptr already.
    std::shared_ptr<RequestLog> log = shared_from_this();
    return [log](const QByteArray&, const QString& url, HttpClient::ResultHandler done) {
        const QString path = QUrl::fromEncoded(url.toUtf8()).path(QUrl::FullyEncoded);
        log->start(path);
        return HttpClient::ResultHandler([log, path, done = std::move(done)](const HttpResult& result) {
            if (done)
                done(result);
            // Counted after the test's handler returns, so handled() only rises once that handler
            // has run.
            log->finish(path);
        });
    };
}

int RequestLog::started() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

int RequestLog::started(const QString& path) const
{
    std::lock_guard lock(m_mutex);
    return m_startedByPath.value(path);
}

int RequestLog::handled(const QString& path) const
{
    std::lock_guard lock(m_mutex);
    return m_handledByPath.value(path);
}

void RequestLog::start(const QString& path)
{
    std::lock_guard lock(m_mutex);
    ++m_started;
    ++m_startedByPath[path];
}

void RequestLog::finish(const QString& path)
{
    std::lock_guard lock(m_mutex);
    ++m_handledByPath[path];
}
