#pragma once

#include "platform/net/HttpClient.h"
#include "platform/net/HttpConnection.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class HttpConnectionPool;

// One request from its start to its result: it waits for a connection from the pool, goes on
// the wire once, follows the redirects its kind allows, and keeps the request's time limits.
// It ends by calling `done` once, and then deletes itself. Main thread only.
class HttpExchange : public QObject {
public:
    struct Request {
        QByteArray method;       // "GET" or "POST"
        QUrl url;
        QByteArray contentType;  // the body's; empty for a GET
        QByteArray body;
        HttpAnswerKind kind = HttpAnswerKind::Json;
        std::optional<qint64> limitBytes;  // the answer's size limit, when not its kind's
    };

    // Redirects followed at most for one request.
    static constexpr int kMaxRedirects = 50;

    HttpExchange(Request request, const HttpClient::Options& options, HttpConnectionPool& pool,
                 HttpClient::ResultHandler done, HttpClient::ProgressHandler progress, QObject* parent);

    void start();

    // Where a request to `url` goes: what a connection to it may be shared for. A URL that
    // names an address is checked against `apiHost`.
    static HttpOrigin originOf(const QUrl& url, const QString& apiHost);

protected:
    // The silence time-out and the deadline are real-time limits of the transport, like the
    // socket's own: they run on this object's timer, never on the application's scheduler,
    // whose clock tests move by hand.
    void timerEvent(QTimerEvent* event) override;

private:
    void sendHop();
    void send(HttpConnection* connection);
    void answered(HttpConnection::Outcome outcome);
    void follow(const QByteArray& location, int status);
    void end(const HttpResult& result);
    void endWith(const QString& failure);
    void armTimer();

    Request m_request;
    const HttpClient::Options& m_options;
    HttpConnectionPool& m_pool;
    HttpClient::ResultHandler m_done;
    HttpClient::ProgressHandler m_progress;

    QPointer<HttpConnection> m_connection;
    quint64 m_wish = 0;  // waiting for a connection
    int m_redirects = 0;
    bool m_ended = false;
    QDeadlineTimer m_deadline;
    QDeadlineTimer m_silence;
    int m_timer = 0;
};
