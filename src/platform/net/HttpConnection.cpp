#include "platform/net/HttpConnection.h"

#include "platform/net/CaBundle.h"

#include <QMetaEnum>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimerEvent>

#include <algorithm>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// How long a connection may wait for its next request. Many servers let an idle connection go
// after five seconds; letting it go first keeps a request from meeting a connection that the
// server is closing at that moment (such a request fails: it is not sent again).
constexpr int kIdleMs = 4000;
// Request bytes handed to the socket at a time: the rest waits until these have left, so that
// upload progress follows what went out.
constexpr qsizetype kWriteChunk = 64 * 1024;
constexpr qint64 kReadChunk = 64 * 1024;

QString mediaType(const QByteArray& headerValue)
{
    const qsizetype semicolon = headerValue.indexOf(';');
    const QByteArray type = semicolon < 0 ? headerValue : headerValue.left(semicolon);
    return QString::fromLatin1(type.trimmed()).toLower();
}

// A short reason that never quotes the host (the socket's own error texts do).
QString reasonFor(QAbstractSocket::SocketError error, const QString& tlsError)
{
    switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("connection closed by the server");
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("host not found");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("timed out");
    case QAbstractSocket::SslHandshakeFailedError:
        return tlsError.isEmpty() ? QStringLiteral("TLS handshake failed")
                                  : QStringLiteral("TLS handshake failed: ") + tlsError;
    default:
        break;
    }
    const char* name = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error);
    return name ? QString::fromLatin1(name) : QStringLiteral("network error %1").arg(int(error));
}

}  // namespace

QString HttpOrigin::key() const
{
    return scheme + QLatin1String("://") + host + QLatin1Char(':') + QString::number(port)
        + QLatin1Char('/') + verifyName;
}

HttpConnection::HttpConnection(HttpOrigin origin, const QSslConfiguration& tls, const CaBundle& bundle,
                               std::function<void(HttpConnection*)> free, QObject* parent)
    : QObject(parent)
    , m_origin(std::move(origin))
    , m_bundle(bundle)
    , m_free(std::move(free))
{
    if (m_origin.scheme == QLatin1String("https")) {
        auto* ssl = new QSslSocket(this);
        ssl->setSslConfiguration(tls);
        ssl->setPeerVerifyMode(QSslSocket::VerifyPeer);
        // An address in place of the host name: the certificate must still carry the name.
        if (!m_origin.verifyName.isEmpty())
            ssl->setPeerVerifyName(m_origin.verifyName);
        connect(ssl, &QSslSocket::encrypted, this, &HttpConnection::opened);
        connect(ssl, &QSslSocket::sslErrors, this, &HttpConnection::checkCertificates);
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, &HttpConnection::writeMore);
        // The server's close notice: the close that follows is its own, not a cut on the way.
        connect(ssl, &QSslSocket::alertReceived, this, [this](QSsl::AlertLevel, QSsl::AlertType type, const QString&) {
            if (type == QSsl::AlertType::CloseNotify)
                m_closeNotified = true;
        });
        m_socket = ssl;
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QAbstractSocket::connected, this, &HttpConnection::opened);
    }
    connect(m_socket, &QIODevice::bytesWritten, this, &HttpConnection::writeMore);
    connect(m_socket, &QIODevice::readyRead, this, &HttpConnection::readAnswer);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        socketEnded(reasonFor(error, m_tlsError), error == QAbstractSocket::RemoteHostClosedError);
    });
    connect(m_socket, &QAbstractSocket::disconnected, this,
            [this] { socketEnded(reasonFor(QAbstractSocket::RemoteHostClosedError, {}), true); });
}

HttpConnection::~HttpConnection()
{
    // Nothing more is heard from the socket, which goes with this object.
    m_socket->disconnect(this);
    m_socket->abort();
}

bool HttpConnection::isReusable() const
{
    if (m_state != State::Idle || m_socket->state() != QAbstractSocket::ConnectedState
        || m_socket->bytesAvailable() > 0)
        return false;
    // The event loop may not have read yet what the kernel already holds: a close by the server
    // (a read of nothing) or bytes nobody asked for. Either way the connection is done.
    char byte = 0;
    const ssize_t peeked = ::recv(static_cast<int>(m_socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

void HttpConnection::send(Request request)
{
    if (m_state != State::New && m_state != State::Idle) {
        // Not for a busy or closed connection: the pool gives out only new and idle ones.
        Outcome outcome;
        outcome.result.transportError = true;
        outcome.result.errorText = QStringLiteral("connection not available");
        if (request.done)
            request.done(std::move(outcome));
        return;
    }
    m_parser.emplace(request.answerLimit);
    m_request = std::move(request);
    m_handed = 0;
    if (m_idleTimer) {
        killTimer(m_idleTimer);
        m_idleTimer = 0;
    }
    if (m_state == State::Idle) {
        m_state = State::Busy;
        writeMore();
        return;
    }
    m_state = State::Opening;
    if (auto* ssl = qobject_cast<QSslSocket*>(m_socket))
        ssl->connectToHostEncrypted(m_origin.host, m_origin.port);
    else
        m_socket->connectToHost(m_origin.host, m_origin.port);
}

void HttpConnection::abort()
{
    if (m_state == State::Closed)
        return;
    m_request.reset();
    m_parser.reset();
    close();
    m_free(this);
}

void HttpConnection::opened()
{
    if (m_state != State::Opening)
        return;
    // Small requests leave at once instead of waiting on the server's acknowledgements.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_state = State::Busy;
    writeMore();
}

void HttpConnection::writeMore()
{
    if (m_state != State::Busy || !m_request)
        return;
    if (m_request->activity)
        m_request->activity();
    qint64 pending = m_socket->bytesToWrite();
    if (auto* ssl = qobject_cast<QSslSocket*>(m_socket))
        pending += ssl->encryptedBytesToWrite();
    if (pending > 0)
        return;

    const QByteArray& head = m_request->head;
    const QByteArray& body = m_request->body;
    // What was handed over before has left.
    if (m_handed > head.size() && m_request->progress)
        m_request->progress(m_handed - head.size(), body.size());
    if (m_handed > 0 && m_handed == head.size() + body.size()) {
        acknowledgeAtOnce();
        return;
    }
    if (m_handed < head.size()) {
        m_socket->write(head);
        m_handed = head.size();
    }
    const qsizetype bodySent = m_handed - head.size();
    const qsizetype next = qMin(kWriteChunk, body.size() - bodySent);
    if (next > 0) {
        m_socket->write(body.constData() + bodySent, next);
        m_handed += next;
    }
}

void HttpConnection::readAnswer()
{
    if (m_state == State::Idle) {
        // The server speaks out of turn: what the connection carries next is not known.
        m_socket->readAll();
        close();
        m_free(this);
        return;
    }
    if (m_state != State::Busy || !m_parser) {
        m_socket->readAll();
        return;
    }
    if (m_request->activity)
        m_request->activity();
    HttpResponseParser::State state = m_parser->state();
    while (state == HttpResponseParser::State::NeedMore && m_socket->bytesAvailable() > 0) {
        const QByteArrayView bytes = readSome();
        if (bytes.isEmpty())
            break;
        state = m_parser->feed(bytes);
    }

    switch (state) {
    case HttpResponseParser::State::NeedMore:
        acknowledgeAtOnce();
        return;
    case HttpResponseParser::State::TooLarge:
        fail(QStringLiteral("answer too large"), true);
        return;
    case HttpResponseParser::State::Error:
        fail(QStringLiteral("invalid answer: ") + QString::fromLatin1(m_parser->errorText()));
        return;
    case HttpResponseParser::State::Done:
        break;
    }
    // An answer that came before the whole request had gone, or with bytes after it, leaves
    // the connection in no known state; one read as the socket ends leaves none.
    const bool reusable = !m_ending && m_parser->keepAlive() && m_socket->bytesAvailable() == 0
        && m_handed == m_request->head.size() + m_request->body.size()
        && m_socket->state() == QAbstractSocket::ConnectedState;
    finish(answer(), reusable);
}

void HttpConnection::socketEnded(const QString& reason, bool closedByPeer)
{
    switch (m_state) {
    case State::New:
    case State::Closed:
        return;
    case State::Idle:
        close();
        m_free(this);
        return;
    case State::Opening:
        fail(reason);
        return;
    case State::Busy:
        break;
    }
    // What the socket still holds belongs to the answer; a body that runs until the close is
    // whole now, if the close is the server's own. Over TLS only a close notice says so: a
    // close without one may be a cut by anyone on the way, and the body cut short (RFC 9112,
    // section 9.8). Anything else that ends here is cut off, and fails.
    m_ending = true;
    readAnswer();
    if (m_state != State::Busy || !m_parser)
        return;
    const bool closedProperly = closedByPeer && (m_origin.scheme != QLatin1String("https") || m_closeNotified);
    if (closedProperly && m_parser->finish() == HttpResponseParser::State::Done) {
        finish(answer(), false);
        return;
    }
    fail(reason);
}

void HttpConnection::acknowledgeAtOnce()
{
    // After a request on a connection that carried one before, the kernel holds its
    // acknowledgement of the answer back, to send it with the next request. A server that holds
    // a small write until its last one is acknowledged (Nagle's algorithm, where the server has
    // not turned it off) then sends the rest of its answer only when that wait runs out, some
    // 40 ms later. Asked to acknowledge at once, the kernel does so for what arrives next.
#ifdef TCP_QUICKACK
    const int on = 1;
    ::setsockopt(static_cast<int>(m_socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#endif
}

QByteArrayView HttpConnection::readSome()
{
    // One buffer for every read: an answer of megabytes comes in many pieces.
    if (m_readBuffer.isEmpty())
        m_readBuffer.resize(kReadChunk);
    const qint64 read = m_socket->read(m_readBuffer.data(), m_readBuffer.size());
    return QByteArrayView(m_readBuffer.constData(), std::max<qint64>(read, 0));
}

HttpConnection::Outcome HttpConnection::answer() const
{
    Outcome outcome;
    outcome.result.status = m_parser->status();
    outcome.result.body = m_parser->body();
    outcome.result.contentType = mediaType(m_parser->header("Content-Type"));
    outcome.location = m_parser->header("Location");
    return outcome;
}

void HttpConnection::checkCertificates(const QList<QSslError>& errors)
{
    auto* ssl = static_cast<QSslSocket*>(m_socket);
    const QString name = m_origin.verifyName.isEmpty() ? m_origin.host : m_origin.verifyName;
    if (m_bundle.vouchesFor(errors, ssl->peerCertificateChain(), name)) {
        ssl->ignoreSslErrors(errors);
        return;
    }
    if (!errors.isEmpty())
        m_tlsError = errors.first().errorString();
}

void HttpConnection::finish(Outcome outcome, bool reusable)
{
    std::optional<Request> request = std::move(m_request);
    m_request.reset();
    m_parser.reset();
    if (reusable) {
        m_state = State::Idle;
        m_idleTimer = startTimer(kIdleMs);
    } else {
        close();
    }
    // The pool first, so that a request the answer leads to finds the connection idle.
    m_free(this);
    if (request && request->done)
        request->done(std::move(outcome));
}

void HttpConnection::fail(const QString& reason, bool tooLarge)
{
    Outcome outcome;
    outcome.result.transportError = true;
    outcome.result.tooLarge = tooLarge;
    outcome.result.errorText = reason;
    finish(std::move(outcome), false);
}

void HttpConnection::close()
{
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    if (m_idleTimer) {
        killTimer(m_idleTimer);
        m_idleTimer = 0;
    }
    m_socket->disconnect(this);
    m_socket->abort();
}

void HttpConnection::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_idleTimer)
        return;
    close();
    m_free(this);
}
