/*
 * Serves the test object store over HTTP from its own thread. start() registers the upload and
 * fetch handlers and listens through listenOnThread; stop() closes the gates, stops the server and
 * joins the thread. The handlers run on the server thread and share every scripted and recorded
 * field with the test thread under m_mutex. A fetch is recorded first, then delayed, then held at
 * its gate, and only then answered, from a streamed entry before stored bytes.
 */
#include "support/FakeObjectStore.h"

#include "support/ServerThread.h"
#include "support/StreamedBody.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <chrono>
#include <csignal>

namespace {

QByteArray toBytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString toQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void answerJson(httplib::Response& response, int status, const QJsonObject& body)
{
    response.status = status;
    response.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                         "application/json");
}

const char* pictureType(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xD8"))
        return "image/jpeg";
    if (bytes.startsWith("\x89PNG"))
        return "image/png";
    return "application/octet-stream";
}

}  // namespace

FakeObjectStore::FakeObjectStore() = default;

FakeObjectStore::~FakeObjectStore()
{
    stop();
}

bool FakeObjectStore::start()
{
    // A second start() while running keeps the current server and port.
    if (isRunning())
        return true;
    // Writing to a socket the client has already closed would otherwise raise SIGPIPE and end the
    // whole test process.
    std::signal(SIGPIPE, SIG_IGN);
    m_server = std::make_unique<httplib::Server>();
    m_server->Post("/upload", [this](const httplib::Request& request, httplib::Response& response) {
        handleUpload(request, response);
    });
    // The pattern captures the whole path after the first slash, slashes included, as the key that
    // handleFetch reads from matches[1].
    m_server->Get("/(.+)", [this](const httplib::Request& request, httplib::Response& response) {
        handleFetch(request, response);
    });
    // Reopens gates that an earlier stop() closed, so fetches can pass again after a restart.
    m_gates.reopen();
    m_port = listenOnThread(*m_server, m_thread);
    // A port of zero or less means listening failed.
    return m_port > 0;
}

void FakeObjectStore::stop()
{
    // With no thread, as after a failed start or a second stop, this does nothing, so the
    // destructor can always call it.
    if (!m_thread.joinable())
        return;
    // Closing the gates first makes held handlers return, so server->stop() and join() do not wait
    // on them forever.
    m_gates.close();
    m_server->stop();
    m_thread.join();
    m_server.reset();
}

QString FakeObjectStore::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString FakeObjectStore::uploadUrl() const
{
    return QStringLiteral("http://%1/upload").arg(host());
}

QString FakeObjectStore::pictureUrl(const QString& key) const
{
    return QStringLiteral("http://%1/%2").arg(host(), key);
}

void FakeObjectStore::setAcceptedToken(const QString& token)
{
    std::lock_guard lock(m_mutex);
    m_acceptedToken = token;
}

void FakeObjectStore::scriptUpload(int n, const FakeResponse& response)
{
    std::lock_guard lock(m_mutex);
    // The number is absolute: with 3 uploads already seen, n = 1 scripts upload 4, the next one.
    // Scripting the same number again replaces the answer.
    m_scripted.insert(m_uploadsSeen + n, response);
}

void FakeObjectStore::failUpload(int n, int status)
{
    scriptUpload(n, FakeResponse::json({{"error", QStringLiteral("scripted failure")}}, status));
}

void FakeObjectStore::delayFetch(const QString& key, int ms)
{
    std::lock_guard lock(m_mutex);
    m_fetchDelays.insert(key, ms);
}

void FakeObjectStore::holdFetch(const QString& key)
{
    m_gates.hold(key);
}

void FakeObjectStore::releaseFetch(const QString& key)
{
    m_gates.release(key);
}

int FakeObjectStore::heldFetches(const QString& key) const
{
    return m_gates.waiting(key);
}

void FakeObjectStore::put(const QString& key, const QByteArray& bytes)
{
    std::lock_guard lock(m_mutex);
    m_pictures.insert(key, bytes);
}

void FakeObjectStore::putStreamed(const QString& key, qint64 bytes, bool declareLength)
{
    std::lock_guard lock(m_mutex);
    m_streamed.insert(key, {bytes, declareLength});
}

std::optional<QByteArray> FakeObjectStore::stored(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_pictures.constFind(key);
    if (it == m_pictures.constEnd())
        return std::nullopt;
    return *it;
}

QList<FakeUpload> FakeObjectStore::uploads() const
{
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

QList<FakeFetch> FakeObjectStore::fetches() const
{
    std::lock_guard lock(m_mutex);
    return m_fetches;
}

int FakeObjectStore::fetchCount(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const FakeFetch& fetch : m_fetches)
        count += fetch.key == key ? 1 : 0;
    return count;
}

void FakeObjectStore::handleUpload(const httplib::Request& request, httplib::Response& response)
{
    FakeUpload upload;
    if (request.has_file("token"))
        upload.token = toQString(request.get_file_value("token").content);
    if (request.has_file("key"))
        upload.key = toQString(request.get_file_value("key").content);
    if (request.has_file("file")) {
        const auto file = request.get_file_value("file");
        upload.data = toBytes(file.content);
        upload.fileName = toQString(file.filename);
    }

    std::lock_guard lock(m_mutex);
    // Every upload takes a number here, scripted, refused and stored alike, so scripted numbers
    // stay in step.
    const int number = ++m_uploadsSeen;
    if (const auto scripted = m_scripted.constFind(number); scripted != m_scripted.constEnd()) {
        response.status = scripted->status;
        response.set_content(scripted->body.toStdString(), scripted->contentType.toStdString());
    } else if (upload.token.isEmpty()
               || (!m_acceptedToken.isEmpty() && upload.token != m_acceptedToken)) {
        answerJson(response, 401, {{"error", QStringLiteral("bad token")}});
    } else if (!request.has_file("file")) {
        answerJson(response, 400, {{"error", QStringLiteral("file is empty")}});
    } else {
        const QString hash =
            QString::fromLatin1(QCryptographicHash::hash(upload.data, QCryptographicHash::Sha1).toHex());
        // Without a key field the bytes go under their hex SHA-1, so the same bytes uploaded twice
        // land on one key.
        const QString key = upload.key.value_or(hash);
        m_pictures.insert(key, upload.data);
        answerJson(response, 200, {{"hash", hash}, {"key", key}});
    }
    // Each upload is recorded in arrival order with the status it got, refused ones included.
    upload.status = response.status;
    m_uploads.append(upload);
}

void FakeObjectStore::handleFetch(const httplib::Request& request, httplib::Response& response)
{
    const QString key = toQString(request.matches[1].str());
    QString query;
    // The query is everything after the first '?', kept as sent.
    if (const auto mark = request.target.find('?'); mark != std::string::npos)
        query = toQString(request.target.substr(mark + 1));

    int delayMs = 0;
    {
        std::lock_guard lock(m_mutex);
        // Recorded before the delay and the gate, so fetches() and fetchCount() see a held request
        // at once.
        m_fetches.append({key, query});
        delayMs = m_fetchDelays.value(key);
    }
    // The sleep is outside the lock, so other requests and test calls go on meanwhile.
    if (delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    // Closed gates (stop) leave the response untouched.
    if (!m_gates.pass(key))
        return;  // stopping

    std::lock_guard lock(m_mutex);
    // A streamed entry wins over stored bytes under the same key.
    if (const auto streamed = m_streamed.constFind(key); streamed != m_streamed.constEnd()) {
        response.status = 200;
        streamBody(response, streamed->first, streamed->second, 0, "image/png", [](int) { return true; });
        return;
    }
    const auto it = m_pictures.constFind(key);
    if (it == m_pictures.constEnd()) {
        answerJson(response, 404, {{"error", QStringLiteral("no such key")}});
        return;
    }
    response.status = 200;
    response.set_content(std::string(it->constData(), static_cast<size_t>(it->size())),
                         pictureType(*it));
}
