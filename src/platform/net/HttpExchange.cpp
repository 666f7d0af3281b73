/*
 * Drives one request. start sets a deadline and a silence limit under a single timer, then sendHop
 * asks the pool for a connection. send writes the request and wires the progress, activity and
 * completion callbacks, each guarded by a QPointer so that calls after deletion are ignored.
 * answered either follows a redirect, which rewrites m_request and calls sendHop again, or ends
 * the exchange. end is the single exit: it drops any wish or connection still held, reports once
 * through m_done, and schedules deletion; m_ended turns later calls into no-ops.
 */
#include "platform/net/HttpExchange.h"

#include "platform/net/HttpConnectionPool.h"
#include "platform/net/HttpRequestBytes.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QTimerEvent>

#include <algorithm>

Q_LOGGING_CATEGORY(lcHttp, "quillora.net.http")

namespace {

bool isRedirect(int status)
{
    // Only these statuses are followed; 300 and 304, for example, are returned as final answers.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int portOf(const QUrl& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

// Whether a request may follow a redirect from `from` to `to`. A signed API query must never be
// carried to another origin; a picture may go anywhere but from https to http.
bool mayFollow(const QUrl& from, const QUrl& to, HttpAnswerKind kind)
{
    if (kind == HttpAnswerKind::Picture)
        return !(from.scheme() == QLatin1String("https") && to.scheme() == QLatin1String("http"));
    return from.scheme() == to.scheme() && from.host() == to.host() && portOf(from) == portOf(to);
}

}  // namespace

HttpExchange::HttpExchange(Request request, const HttpClient::Options& options, HttpConnectionPool& pool,
                           HttpClient::ResultHandler done, HttpClient::ProgressHandler progress, QObject* parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_options(options)
    , m_pool(pool)
    , m_done(std::move(done))
    , m_progress(std::move(progress))
{
}

HttpOrigin HttpExchange::originOf(const QUrl& url, const QString& apiHost)
{
    HttpOrigin origin;
    origin.scheme = url.scheme();
    origin.host = url.host();
    origin.port = static_cast<quint16>(portOf(url));
    // Only an https URL whose host parses as an IP address gets a verifyName; a host name, plain
    // http or an empty apiHost leaves it at its default.
    if (origin.scheme == QLatin1String("https") && !QHostAddress(origin.host).isNull() && !apiHost.isEmpty())
        origin.verifyName = apiHost;
    return origin;
}

void HttpExchange::start()
{
    // Both limits are set once, before the first hop, so time spent waiting on the pool and on
    // every redirect counts against them.
    m_deadline.setRemainingTime(m_options.deadlineMs);
    m_silence.setRemainingTime(m_options.timeoutMs);
    armTimer();
    sendHop();
}

void HttpExchange::sendHop()
{
    // The callback may run right away inside connectionFor or later on; the QPointer lets a late
    // call find the exchange already deleted.
    QPointer<HttpExchange> self(this);
    const quint64 wish = m_pool.connectionFor(originOf(m_request.url, m_options.apiHost),
                                              [self](HttpConnection* connection) {
                                                  if (self)
                                                      self->send(connection);
                                              });
    // Given at once (0), or later through the wish.
    if (self && !m_connection && !m_ended)
        m_wish = wish;
}

void HttpExchange::send(HttpConnection* connection)
{
    // The wish, if there was one, has now been served, so end must not withdraw it.
    m_wish = 0;
    m_connection = connection;
    QPointer<HttpExchange> self(this);
    HttpConnection::Request request;
    request.head = HttpRequestBytes::head(m_request.method, m_request.url, m_request.contentType, m_request.body.size());
    request.body = m_request.body;
    // An explicit limit wins; otherwise pictures and JSON answers each take their own limit from
    // the options.
    request.answerLimit = m_request.limitBytes.value_or(
        m_request.kind == HttpAnswerKind::Picture ? m_options.pictureLimitBytes : m_options.jsonLimitBytes);
    if (m_progress) {
        request.progress = [self](qint64 sent, qint64 total) {
            if (self)
                self->m_progress(sent, total);
        };
    }
    // Any transfer pushes back only the silence limit; the deadline keeps running, and timerEvent
    // rearms for whichever of the two ends first.
    request.activity = [self] {
        if (self)
            self->m_silence.setRemainingTime(self->m_options.timeoutMs);
    };
    request.done = [self](HttpConnection::Outcome outcome) {
        if (self)
            self->answered(std::move(outcome));
    };
    connection->send(std::move(request));
}

void HttpExchange::answered(HttpConnection::Outcome outcome)
{
    // The connection is done with this request, so clearing it keeps end from aborting a
    // connection the pool may already hand to someone else.
    m_connection = nullptr;
    // A transport error is never treated as a redirect, whatever status was parsed.
    if (!outcome.result.transportError && isRedirect(outcome.result.status)) {
        follow(outcome.location, outcome.result.status);
        return;
    }
    end(outcome.result);
}

void HttpExchange::follow(const QByteArray& location, int status)
{
    // Hops are counted across the whole exchange: with kMaxRedirects at 50, the 51st redirect ends
    // it.
    if (++m_redirects > kMaxRedirects) {
        endWith(QStringLiteral("too many redirects"));
        return;
    }
    // A relative reference is read against the URL that was redirected.
    const QUrl target = m_request.url.resolved(QUrl::fromEncoded(location));
    if (location.isEmpty() || !target.isValid() || target.host().isEmpty()
        || (target.scheme() != QLatin1String("https") && target.scheme() != QLatin1String("http"))) {
        endWith(QStringLiteral("invalid redirect"));
        return;
    }
    if (!mayFollow(m_request.url, target, m_request.kind)) {
        endWith(QStringLiteral("redirect to another origin refused"));
        return;
    }
    // Only 307 and 308 keep the method and its body; the others go on as a GET.
    if (status != 307 && status != 308) {
        // Example: a POST answered with 303 goes on as a GET with no body, so head then writes
        // neither Content-Type nor Content-Length.
        m_request.method = "GET";
        m_request.contentType.clear();
        m_request.body.clear();
    }
    m_request.url = target;
    // The new target may be another origin, so the pool is asked afresh; the timers keep running
    // across hops.
    sendHop();
}

void HttpExchange::endWith(const QString& failure)
{
    HttpResult result;
    result.transportError = true;
    result.errorText = failure;
    end(result);
}

void HttpExchange::end(const HttpResult& result)
{
    // Keeps a second ending, such as a time-out and an answer in the same turn, from reporting
    // twice.
    if (m_ended)
        return;
    m_ended = true;
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    if (m_wish) {
        m_pool.withdraw(m_wish);
        m_wish = 0;
    }
    if (HttpConnection* connection = m_connection) {
        m_connection = nullptr;
        connection->abort();
    }
    if (result.transportError)
        qCInfo(lcHttp) << "request failed:" << result.errorText;
    if (m_done)
        m_done(result);
    // Deletion is deferred because end can run inside one of this object's own callbacks or timer
    // events.
    deleteLater();
}

void HttpExchange::armTimer()
{
    if (m_timer)
        killTimer(m_timer);
    // Example: with 30 s of deadline and 5 s of silence left, the timer fires in 5 s; at least 1
    // ms, so a limit already past still gets a timer.
    const qint64 left = std::min(m_deadline.remainingTime(), m_silence.remainingTime());
    m_timer = startTimer(std::chrono::milliseconds(std::max<qint64>(left, 1)));
}

void HttpExchange::timerEvent(QTimerEvent* event)
{
    // Ignores any timer id other than the current one.
    if (event->timerId() != m_timer)
        return;
    if (m_deadline.hasExpired() || m_silence.hasExpired())
        endWith(QStringLiteral("timed out"));
    else
        armTimer();  // bytes moved meanwhile: wait for what is left
}
