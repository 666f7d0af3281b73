#include "app/UrlEntry.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>

#include <unistd.h>

namespace {
// A URL is short; anything longer is not one of ours.
constexpr qint64 kLongestUrl = 64 * 1024;
}  // namespace

UrlEntry::UrlEntry(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->bytesAvailable() > kLongestUrl) {
                    socket->abort();
                    return;
                }
                if (!socket->canReadLine())
                    return;
                const QString url = QString::fromUtf8(socket->readLine()).trimmed();
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
                if (!url.isEmpty())
                    m_handler(url);
            });
        }
    });
}

UrlEntry::~UrlEntry() = default;

QString UrlEntry::socketName()
{
    return QStringLiteral("quillora-url-%1").arg(::getuid());
}

bool UrlEntry::listen()
{
    if (sendToRunningClient(QString()))
        return false;
    QLocalServer::removeServer(socketName());
    return m_server->listen(socketName());
}

bool UrlEntry::sendToRunningClient(const QString& url)
{
    QLocalSocket socket;
    socket.connectToServer(socketName());
    if (!socket.waitForConnected(500))
        return false;
    if (url.isEmpty())
        return true;
    socket.write(url.toUtf8() + '\n');
    socket.flush();
    return socket.waitForReadyRead(2000) && socket.readLine().trimmed() == "ok";
}

QString UrlEntry::urlArgument(const QStringList& arguments)
{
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
