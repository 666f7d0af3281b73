/*
 * A local-socket entry through which a second start of the client hands a URL to the one already
 * running. listen() first probes the path, and only when nobody answers does it remove the stale
 * socket file and start the QLocalServer. Each connection passes through accept(), which refuses
 * peers of another user, caps the read buffer and arms an idle timer on the scheduler. read() then
 * peeks until firstLine() finds a whole line, answers "ok", disconnects and calls the handler.
 * sendToRunningClient() is the sending end, which main runs before any window exists.
 */
#include "app/UrlEntry.h"

#include "platform/core/Scheduler.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcUrlEntry, "quillora.urlentry")

constexpr const char* kSocketName = "quillora-url";
// Dynamic property set once a socket's line has been taken; read() and the idle timer both check
// it, so a line is handled once and an answered socket is not aborted as idle.
constexpr const char* kHandledProperty = "quilloraHandled";
// How long a sender or the probe in listen() waits for a listener; kAnswerMs bounds each wait for
// writing and for the answer.
constexpr int kConnectMs = 500;
constexpr int kAnswerMs = 2000;

}  // namespace

UrlEntry::UrlEntry(QString socketPath, Handler handler, std::shared_ptr<Scheduler> scheduler, uid_t user,
                   QObject* parent)
    : QObject(parent)
    , m_path(std::move(socketPath))
    , m_handler(std::move(handler))
    , m_scheduler(std::move(scheduler))
    , m_user(user)
    , m_server(new QLocalServer(this))
{
    // Restricts the socket file to its owning user, on top of the peer-user checks made per
    // connection.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One newConnection signal may stand for several waiting connections, so all of them are
        // taken.
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            accept(socket);
    });
}

UrlEntry::~UrlEntry() = default;

QString UrlEntry::socketPath(const QString& dataDir)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder is used only when it is an absolute path to a private folder of this
    // user; for "/run/user/1000" with mode 0700 the socket is "/run/user/1000/quillora-url",
    // otherwise it falls back to the data directory.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime))
        return QDir::cleanPath(runtime) + QLatin1Char('/') + QLatin1String(kSocketName);
    return QDir::cleanPath(dataDir) + QLatin1Char('/') + QLatin1String(kSocketName);
}

bool UrlEntry::isPrivateFolder(const QString& folder, uid_t user)
{
    struct stat info {};
    // lstat does not follow symbolic links, so a link to a folder reports as a link and fails
    // S_ISDIR below.
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    // 077 masks the group and other permission bits: mode 0700 passes, 0755 or 0710 does not.
    return S_ISDIR(info.st_mode) && info.st_uid == user && (info.st_mode & 077) == 0;
}

qint64 UrlEntry::peerUser(const QLocalSocket& socket)
{
    // A socket that is not connected has descriptor -1 and counts as an unknown user, which never
    // equals a real uid.
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return -1;
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    // SO_PEERCRED returns the peer process's credentials on a Unix socket; a reply of the wrong
    // size also counts as unknown.
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof credentials)
        return -1;
    return static_cast<qint64>(credentials.uid);
}

bool UrlEntry::isListening() const
{
    return m_server->isListening();
}

bool UrlEntry::listen()
{
    // Someone answers already (a running client, or anything else): leave the socket alone.
    QLocalSocket probe;
    probe.connectToServer(m_path);
    // Any answer within kConnectMs means a listener exists; its user is checked only to warn, and
    // in both cases this client does not listen.
    if (probe.waitForConnected(kConnectMs)) {
        if (peerUser(probe) != static_cast<qint64>(m_user))
            qCWarning(lcUrlEntry) << "the URL entry's socket belongs to another user; not listening";
        probe.abort();
        return false;
    }
    // Nobody listens: a socket file left by a client that ended is stale.
    QLocalServer::removeServer(m_path);
    if (!m_server->listen(m_path)) {
        qCWarning(lcUrlEntry) << "the URL entry cannot listen:" << m_server->errorString();
        return false;
    }
    return true;
}

void UrlEntry::accept(QLocalSocket* socket)
{
    // Frees the socket whenever it disconnects, including after the "ok" answer.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (peerUser(*socket) != static_cast<qint64>(m_user)) {
        qCWarning(lcUrlEntry) << "a connection from another user was refused";
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Enough for one URL and its line end; the rest waits in the system's buffer unread.
    socket->setReadBufferSize(kLongestUrl + 1);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });

    // A connection that has not sent its whole line by then is closed.
    QPointer<QLocalSocket> guarded(socket);
    // The QPointer lets the timer do nothing once the socket is deleted, and the property check
    // spares a socket already answered.
    const auto idle = m_scheduler->after(kIdleSeconds, [guarded] {
        if (guarded && !guarded->property(kHandledProperty).toBool()) {
            qCInfo(lcUrlEntry) << "an idle connection was closed";
            guarded->abort();
        }
    });
    // Cancels the timer when the socket is destroyed before it fires.
    connect(socket, &QObject::destroyed, this, [idle] { idle->invalidate(); });

    // Bytes that came before the readyRead connection was made raise no new signal, so they are
    // read at once.
    if (socket->bytesAvailable() > 0)
        read(socket);
}

void UrlEntry::read(QLocalSocket* socket)
{
    if (socket->property(kHandledProperty).toBool())
        return;
    // peek leaves the bytes buffered, so a partial line is looked at again, whole, on the next
    // readyRead.
    const Line line = firstLine(socket->peek(kLongestUrl + 1));
    // No line end yet: wait for more, unless more than kLongestUrl bytes have come, which can
    // never become an accepted line.
    if (line.length == 0) {
        if (line.tooLong) {
            qCInfo(lcUrlEntry) << "a connection sent more than a URL; closed";
            socket->abort();
        }
        return;
    }
    socket->setProperty(kHandledProperty, true);
    // Consumes exactly the line with its '\n'; the answer goes out before the handler runs, so the
    // sender's wait does not depend on the handler.
    socket->read(line.length);
    socket->write("ok\n");
    socket->flush();
    socket->disconnectFromServer();
    // A line of only whitespace trims to empty: it is answered "ok" but not handed on.
    if (!line.url.isEmpty() && m_handler)
        m_handler(line.url);
}

UrlEntry::Line UrlEntry::firstLine(const QByteArray& head)
{
    Line line;
    const qsizetype end = head.indexOf('\n');
    // The '\n' must sit at index kLongestUrl or below; with kLongestUrl 65536, a 65536-byte URL
    // plus its line end (length 65537) is accepted, while 65537 bytes with no line end set
    // tooLong.
    if (end < 0 || end >= kLongestUrl + 1) {
        line.tooLong = head.size() > kLongestUrl;
        return line;
    }
    line.length = end + 1;
    // trimmed() drops the '\n', a '\r' before it and any surrounding spaces.
    line.url = QString::fromUtf8(head.left(line.length)).trimmed();
    return line;
}

bool UrlEntry::sendToRunningClient(const QString& socketPath, const QString& url, uid_t user)
{
    const QByteArray line = url.toUtf8();
    // Refuses locally what the listener would close or cut short: more than kLongestUrl bytes, or
    // a line break inside the URL.
    if (line.size() > kLongestUrl || line.contains('\n') || line.contains('\r'))
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    if (peerUser(socket) != static_cast<qint64>(user)) {
        qCWarning(lcUrlEntry) << "the URL entry's socket belongs to another user; nothing was sent";
        socket.abort();
        return false;
    }
    // An empty url only tests whether a same-user client listens; nothing is written.
    if (url.isEmpty()) {
        socket.abort();
        return true;
    }
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(kAnswerMs))
        return false;
    // Waits in steps of up to kAnswerMs until a whole answer line has come; silence or a closed
    // connection gives false.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerMs))
            return false;
    }
    // Only "ok" counts as taken; on false, main goes on to start a client of its own.
    return socket.readLine().trimmed() == "ok";
}

QString UrlEntry::urlArgument(const QStringList& arguments)
{
    // Index 0 is the program; the value after "--config" is skipped so a settings path containing
    // "://" is not taken for the URL, and the first match wins.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--config")) {
            ++i;
            continue;
        }
        if (arguments.at(i).contains(QLatin1String("://")))
            return arguments.at(i);
    }
    return {};
}
