#pragma once

#include "platform/net/HttpClient.h"
#include "platform/net/HttpResponseParser.h"

#include <QByteArray>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <functional>
#include <optional>

class CaBundle;
class QAbstractSocket;
class QSslError;

// What a connection is for: requests to the same origin, checked against the same name, may
// share it.
struct HttpOrigin {
    QString scheme;      // "http" or "https"
    QString host;        // as the URL names it: a host name or an address
    quint16 port = 0;
    QString verifyName;  // https: the name the certificate must carry when it is not `host`

    QString key() const;
};

// One HTTP/1.1 connection, over TCP or TLS, carrying one request at a time. A request is
// written to it once: when the connection closes or fails before the whole answer has come,
// the request fails, and it is never written again, on this connection or another. A body
// that runs until the close is whole only when the server closed the connection itself: over
// TLS, with a close notice first.
// Made and used on the main thread only.
class HttpConnection : public QObject {
public:
    // The end of one request on the connection.
    struct Outcome {
        HttpResult result;    // the answer, or the transport failure
        QByteArray location;  // the answer's Location header
    };

    struct Request {
        QByteArray head;  // request line and header lines, with the empty line after them
        QByteArray body;
        qint64 answerLimit = 0;  // the most body bytes the answer may have
        // Body bytes written so far, out of all; from inside the connection's events.
        std::function<void(qint64 sent, qint64 total)> progress;
        // Bytes moved, either way: the request is not stuck.
        std::function<void()> activity;
        std::function<void(Outcome)> done;
    };

    // `free` hears when the connection is done with a request or, idle, stops being usable:
    // it is then idle or closed for good.
    HttpConnection(HttpOrigin origin, const QSslConfiguration& tls, const CaBundle& bundle,
                   std::function<void(HttpConnection*)> free, QObject* parent);
    ~HttpConnection() override;

    const HttpOrigin& origin() const { return m_origin; }
    bool isIdle() const { return m_state == State::Idle; }
    bool isClosed() const { return m_state == State::Closed; }

    // Whether an idle connection can carry another request: still open at both ends with
    // nothing unasked for on it, also if the event loop has not yet heard of a close.
    bool isReusable() const;
    // Sends `request` on a new or idle connection; a new one is opened first.
    void send(Request request);
    // Closes the connection; the request on it, if any, ends without a word.
    void abort();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    enum class State { New, Opening, Busy, Idle, Closed };

    void opened();
    void writeMore();
    void readAnswer();
    void acknowledgeAtOnce();
    QByteArrayView readSome();  // the next bytes the socket holds
    void socketEnded(const QString& reason, bool closedByPeer);
    Outcome answer() const;  // the whole answer the parser holds
    void checkCertificates(const QList<QSslError>& errors);
    void finish(Outcome outcome, bool reusable);
    void fail(const QString& reason, bool tooLarge = false);
    void close();

    HttpOrigin m_origin;
    const CaBundle& m_bundle;
    std::function<void(HttpConnection*)> m_free;
    QAbstractSocket* m_socket = nullptr;
    State m_state = State::New;
    int m_idleTimer = 0;
    bool m_ending = false;  // the socket has failed or closed
    bool m_closeNotified = false;  // the server sent its TLS close notice
    QString m_tlsError;

    std::optional<Request> m_request;
    std::optional<HttpResponseParser> m_parser;
    qsizetype m_handed = 0;  // request bytes handed to the socket
    QByteArray m_readBuffer;
};
