/*
 * Runs the tests' HTTPS API server. start() builds an httplib SSL server from the identity's PEM
 * certificate and key, sends every GET, POST, PUT and DELETE to handle(), and serves on a thread
 * of its own. handle() records each request with its decoded query, form fields, files, headers
 * and TLS server name, then checks its signature. It takes a one-time answer for the path before
 * the lasting one, waits at the path's gate and for any delay, and then writes, cuts off or
 * streams the answer. m_mutex guards the answers, recorded requests, signing settings and stop
 * flag that the test thread and server threads share; stop() ends the waits through m_wake and
 * m_gates.
 */
#include "support/FakeApiServer.h"

#include "support/ServerThread.h"
#include "support/StreamedBody.h"

#include "StubSignature.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <sys/socket.h>

#include <algorithm>
#include <csignal>

namespace {

// '+' becomes a space before percent-decoding, so an escaped plus survives: "a+b%2B" decodes to "a
// b+". In the other order it would come back as a space.
QString decodeComponent(QByteArray bytes)
{
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

// "a=1&b=%E4%B8%AD" as decoded pairs, in order; a pair without "=" has an empty value.
FakeParams decodePairs(const QByteArray& text)
{
    // Duplicate keys are all kept, in order. Empty parts are skipped, so "a=1&&b" gives ("a","1")
    // and ("b",""). The split is at the first '=', so "k=x=y" gives the value "x=y".
    FakeParams pairs;
    for (const QByteArray& part : text.split('&')) {
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        if (eq < 0)
            pairs.append({decodeComponent(part), QString()});
        else
            pairs.append({decodeComponent(part.left(eq)), decodeComponent(part.mid(eq + 1))});
    }
    return pairs;
}

// The first pair with the key wins. A missing key and an empty value both give an empty string;
// hasQuery() tells them apart.
QString valueOf(const FakeParams& pairs, const QString& key)
{
    for (const auto& [k, v] : pairs) {
        if (k == key)
            return v;
    }
    return {};
}

// Copies by size rather than up to a zero byte, so binary bodies keep every byte.
QByteArray toBytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString toQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString FakeRequest::queryValue(const QString& key) const { return valueOf(query, key); }

QString FakeRequest::formValue(const QString& key) const { return valueOf(form, key); }

bool FakeRequest::hasQuery(const QString& key) const
{
    return std::any_of(query.begin(), query.end(), [&](const auto& pair) { return pair.first == key; });
}

// Returns the first header whose name matches, whatever its case.
QString FakeRequest::header(const QString& name) const
{
    for (const auto& [k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

FakeResponse FakeResponse::json(const QJsonObject& object, int status)
{
    return raw(QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json", status);
}

FakeResponse FakeResponse::raw(const QByteArray& body, const QByteArray& contentType, int status)
{
    FakeResponse response;
    response.status = status;
    response.body = body;
    response.contentType = contentType;
    return response;
}

// The body ends inside a string, so any JSON parser fails on it although the label says JSON.
FakeResponse FakeResponse::malformed()
{
    return raw(R"({"code": 1, "data": {"name": "trunc)", "application/json");
}

// With no partialAnswer, handle() shuts the socket down without writing a byte.
FakeResponse FakeResponse::dropped()
{
    FakeResponse response;
    response.dropConnection = true;
    return response;
}

FakeResponse FakeResponse::cutOff(const QByteArray& bytes)
{
    FakeResponse response;
    response.dropConnection = true;
    response.partialAnswer = bytes;
    return response;
}

// Builds on cutOff(), so dropConnection and partialAnswer are already set.
FakeResponse FakeResponse::cutOffWhenReleased(const QByteArray& bytes, const QString& gate)
{
    FakeResponse response = cutOff(bytes);
    response.closeGate = gate;
    return response;
}

FakeResponse FakeResponse::closedAfter(const QByteArray& bytes)
{
    FakeResponse response = cutOff(bytes);
    response.closeNotify = true;
    return response;
}

FakeResponse FakeResponse::withLateBytes(const QByteArray& bytes, const QByteArray& late)
{
    FakeResponse response = cutOff(bytes);
    response.lateBytes = late;
    return response;
}

// An empty body labelled text/plain; handle() adds the Location header because location is not
// empty.
FakeResponse FakeResponse::redirect(const QString& location, int status)
{
    FakeResponse response = raw("", "text/plain", status);
    response.location = location.toUtf8();
    return response;
}

// body and contentType keep their defaults, so the stream is labelled application/json.
FakeResponse FakeResponse::oversized(qint64 bytes, bool declareLength)
{
    FakeResponse response;
    response.streamBytes = bytes;
    response.declareLength = declareLength;
    return response;
}

// A negative streamBytes means the stream has no end, so no length can be declared.
FakeResponse FakeResponse::endless(int pauseMs)
{
    FakeResponse response;
    response.streamBytes = -1;
    response.declareLength = false;
    response.streamPauseMs = pauseMs;
    return response;
}

// Works on a copy, so it can be chained onto any factory, as in
// FakeResponse::json(obj).delayed(500).
FakeResponse FakeResponse::delayed(int ms) const
{
    FakeResponse response = *this;
    response.delayMs = ms;
    return response;
}

FakeApiServer::FakeApiServer(TestCertificates::Identity identity)
    : m_identity(std::move(identity))
{
}

// The route handlers capture this, so the thread must be joined before any member is destroyed.
FakeApiServer::~FakeApiServer()
{
    stop();
}

bool FakeApiServer::start()
{
    // A second start() while serving changes nothing.
    if (isRunning())
        return true;

    // A dropped connection makes the server write to a socket that is shut down; that must
    // fail with EPIPE rather than end the test process.
    std::signal(SIGPIPE, SIG_IGN);

    // The PEM data is read from memory buffers; the size is narrowed to int for OpenSSL.
    BIO* certBio = BIO_new_mem_buf(m_identity.certificatePem.constData(),
                                   static_cast<int>(m_identity.certificatePem.size()));
    BIO* keyBio = BIO_new_mem_buf(m_identity.privateKeyPem.constData(),
                                  static_cast<int>(m_identity.privateKeyPem.size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO_free(certBio);
    BIO_free(keyBio);
    // When either PEM fails to parse, m_server stays empty and start() returns false below.
    if (cert && key)
        m_server = std::make_unique<httplib::SSLServer>(cert, key);  // takes its own references
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!m_server || !m_server->is_valid()) {
        m_server.reset();
        return false;
    }

    // The handler is called on httplib's worker threads, and all four methods share it.
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    // ".*" matches every path, so routing happens in handle() by exact path; other HTTP methods
    // are not registered.
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->Put(".*", handler);
    m_server->Delete(".*", handler);
    {
        std::lock_guard lock(m_mutex);
        // Cleared here so that after stop() and a new start(), waitDelay() waits again instead of
        // returning at once.
        m_stopping = false;
    }
    // stop() closes the gates, so they have to be opened again before serving.
    m_gates.reopen();
    // A count of 0 or below still gives one request per connection. A port of 0 or less means
    // listening failed.
    m_port = listenOnThread(*m_server, m_thread, static_cast<size_t>(std::max(1, m_requestsPerConnection)));
    return m_port > 0;
}

void FakeApiServer::stop()
{
    // A server that was never started, or is already stopped, returns here.
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so waitDelay's predicate sees it once woken. Waiting delays and gates
        // are ended before the server stops, so handler threads return and join() can finish.
        m_stopping = true;
    }
    m_wake.notify_all();
    m_gates.close();
    m_server->stop();
    m_thread.join();
    // Clearing the server lets the next start() build a fresh one.
    m_server.reset();
}

QString FakeApiServer::url(const QString& path) const
{
    // Before start() the port is 0.
    return QStringLiteral("https://localhost:%1%2").arg(m_port).arg(path);
}

QString FakeApiServer::addressUrl(const QString& path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void FakeApiServer::answer(const QString& path, const FakeResponse& response)
{
    std::lock_guard lock(m_mutex);
    // A later call for the same path replaces the earlier answer.
    m_answers.insert(path, response);
}

void FakeApiServer::answerJson(const QString& path, const QJsonObject& object, int status)
{
    answer(path, FakeResponse::json(object, status));
}

void FakeApiServer::answerOnce(const QString& path, const FakeResponse& response)
{
    std::lock_guard lock(m_mutex);
    // One-time answers queue per path and are used first in, first out.
    m_onceAnswers[path].push_back(response);
}

void FakeApiServer::clearAnswers()
{
    std::lock_guard lock(m_mutex);
    // Signing settings and unsigned paths stay as they were.
    m_answers.clear();
    m_onceAnswers.clear();
}

void FakeApiServer::setSigningBase(const QString& base)
{
    std::lock_guard lock(m_mutex);
    m_signingBase = base;
}

void FakeApiServer::setUnsigned(const QString& path)
{
    std::lock_guard lock(m_mutex);
    m_unsignedPaths.insert(path);
}

void FakeApiServer::setRejectBadSignatures(bool reject)
{
    std::lock_guard lock(m_mutex);
    m_rejectBadSignatures = reject;
}

void FakeApiServer::hold(const QString& path)
{
    m_gates.hold(path);
}

void FakeApiServer::release(const QString& path)
{
    m_gates.release(path);
}

void FakeApiServer::releaseOne(const QString& path)
{
    m_gates.releaseOne(path);
}

int FakeApiServer::heldAnswers(const QString& path) const
{
    return m_gates.waiting(path);
}

QList<FakeRequest> FakeApiServer::requests() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy taken under the lock, so the caller can read it while server threads append.
    return m_requests;
}

QList<FakeRequest> FakeApiServer::requests(const QString& path) const
{
    std::lock_guard lock(m_mutex);
    QList<FakeRequest> matching;
    for (const FakeRequest& request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

int FakeApiServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_requests.size());
}

int FakeApiServer::requestCount(const QString& path) const
{
    // No lock here: requests(path) takes it, and std::mutex cannot be locked twice by one thread.
    return static_cast<int>(requests(path).size());
}

std::optional<FakeRequest> FakeApiServer::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    if (m_requests.isEmpty())
        return std::nullopt;
    return m_requests.last();
}

std::optional<FakeRequest> FakeApiServer::lastRequest(const QString& path) const
{
    const QList<FakeRequest> matching = requests(path);
    if (matching.isEmpty())
        return std::nullopt;
    return matching.last();
}

void FakeApiServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

int FakeApiServer::droppedConnections() const
{
    std::lock_guard lock(m_mutex);
    return m_droppedConnections;
}

FakeRequest FakeApiServer::record(const httplib::Request& request) const
{
    FakeRequest r;
    r.method = toQString(request.method);
    // The target holds the query too. "/a%20b?x=1" splits at its first '?' into path "/a%20b" and
    // rawQuery "x=1".
    const QByteArray target = toBytes(request.target);
    const qsizetype mark = target.indexOf('?');
    r.path = QString::fromLatin1(mark < 0 ? target : target.left(mark));
    r.rawQuery = mark < 0 ? QByteArray() : target.mid(mark + 1);
    r.query = decodePairs(r.rawQuery);
    r.body = toBytes(request.body);
    // The remote port identifies the connection, since each connection comes from its own client
    // port.
    r.connection = request.remote_port;
    if (request.ssl) {
        if (const char* name = SSL_get_servername(request.ssl, TLSEXT_NAMETYPE_host_name))
            r.serverName = QString::fromUtf8(name);
    }

    for (const auto& [name, value] : request.headers) {
        // httplib adds the peer's and its own address as pseudo-headers; they were not sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR"
            || name == "LOCAL_PORT")
            continue;
        r.headers.append({toQString(name), toQString(value)});
    }

    // Lower-cased, so "Application/X-WWW-Form-Urlencoded; charset=UTF-8" also counts as a form.
    const QString contentType = r.header("Content-Type").toLower();
    if (contentType.startsWith("application/x-www-form-urlencoded")) {
        r.form = decodePairs(r.body);
    } else if (request.is_multipart_form_data()) {
        for (const auto& [name, part] : request.files) {
            // Multipart parts without a file name are taken as fields, those with one as files.
            if (part.filename.empty()) {
                r.form.append({toQString(name), toQString(part.content)});
            } else {
                r.files.append({toQString(name), toQString(part.filename),
                                toQString(part.content_type), toBytes(part.content)});
            }
        }
    }

    r.signaturePresent = r.hasQuery("sig");
    return r;
}

bool FakeApiServer::signatureMatches(const FakeRequest& request) const
{
    // The API server's own rule, shared with the local stub (never the client's code).
    return request.signaturePresent
        && StubSignature::matches(m_signingBase.isEmpty() ? url() : m_signingBase, request.path, request.query);
}

bool FakeApiServer::waitDelay(int ms)
{
    std::unique_lock lock(m_mutex);
    // wait_for with a predicate returns the predicate's value, so this is true after the full wait
    // and false when stop() set m_stopping.
    return !m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

void FakeApiServer::handle(const httplib::Request& request, httplib::Response& response)
{
    FakeRequest received = record(request);
    FakeResponse scripted;
    bool rejected = false;
    {
        std::lock_guard lock(m_mutex);
        // Decided under the lock because m_unsignedPaths, m_signingBase and m_rejectBadSignatures
        // can change from the test thread.
        received.signatureChecked = !m_unsignedPaths.contains(received.path);
        received.signatureValid = received.signatureChecked && signatureMatches(received);
        rejected = m_rejectBadSignatures && received.signatureChecked && !received.signatureValid;

        // An emptied queue falls through to the lasting answer. A one-time answer is used up even
        // when the 403 below replaces it.
        if (auto once = m_onceAnswers.find(received.path);
            once != m_onceAnswers.end() && !once->empty()) {
            scripted = once->front();
            once->pop_front();
        } else if (auto lasting = m_answers.constFind(received.path);
                   lasting != m_answers.constEnd()) {
            scripted = *lasting;
        } else {
            scripted = FakeResponse::raw(R"({"error":"nothing scripted"})", "application/json", 404);
        }
        // Recorded before the gate, so a held request shows in requests() while its answer waits.
        m_requests.append(received);
    }

    if (rejected)
        scripted = FakeResponse::raw(R"({"error":"bad signature"})", "application/json", 403);

    // Called after the lock is released. While this blocks, the test thread can still script
    // answers, read requests and release the gate.
    if (!m_gates.pass(received.path))
        return;  // stopping

    if (scripted.delayMs > 0 && !waitDelay(scripted.delayMs))
        return;  // stopping

    if (scripted.dropConnection) {
        // Shut the socket down under httplib, after the start of an answer if there is one: the
        // client sees the connection close before the whole answer, and httplib's own write of
        // the response then fails.
        if (request.ssl) {
            // httplib exposes the connection's SSL pointer as const, but writing, reading and
            // shutting down need it mutable.
            SSL* ssl = const_cast<SSL*>(request.ssl);
            if (!scripted.partialAnswer.isEmpty())
                SSL_write(ssl, scripted.partialAnswer.constData(), static_cast<int>(scripted.partialAnswer.size()));
            // The partial bytes are already sent, so the client has them while the close waits for
            // the gate.
            if (!scripted.closeGate.isEmpty() && !m_gates.pass(scripted.closeGate))
                return;  // stopping
            if (!scripted.lateBytes.isEmpty()) {
                // The next request's first bytes, read here and not by httplib: the late bytes
                // then arrive when the client waits for that request's answer.
                char next[4096];
                // Reads up to 4096 bytes of the next request in httplib's place. If the client
                // closed the connection instead, the read fails and the late bytes are not sent.
                if (SSL_read(ssl, next, sizeof next) > 0)
                    SSL_write(ssl, scripted.lateBytes.constData(), static_cast<int>(scripted.lateBytes.size()));
            }
            // The close notice goes first, then the socket is shut down both ways under httplib.
            if (scripted.closeNotify)
                SSL_shutdown(ssl);
            ::shutdown(SSL_get_fd(ssl), SHUT_RDWR);
        }
        // Counted only after the shutdown, so a test that sees the count can rely on the client's
        // side having the end of the connection.
        std::lock_guard lock(m_mutex);
        ++m_droppedConnections;
        return;
    }

    response.status = scripted.status;
    if (!scripted.location.isEmpty())
        response.set_header("Location", scripted.location.toStdString());
    // Any non-zero value streams, including the negative one that never ends. The filler is made
    // while sending, and its pauses end when the server stops.
    if (scripted.streamBytes != 0) {
        streamBody(response, scripted.streamBytes, scripted.declareLength, scripted.streamPauseMs,
                   scripted.contentType.toStdString(), [this](int ms) { return waitDelay(ms); });
        return;
    }
    // Assigning the body directly leaves out the Content-Type header, which set_content() would
    // add.
    if (scripted.contentType.isEmpty())
        response.body.assign(scripted.body.constData(), static_cast<size_t>(scripted.body.size()));
    else
        response.set_content(scripted.body.toStdString(), scripted.contentType.toStdString());
}
