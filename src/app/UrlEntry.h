#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include <sys/types.h>
#include <unistd.h>

class QLocalServer;
class QLocalSocket;
class Scheduler;

// How other applications reopen this one with a URL, as a desktop application receives opened
// URLs: a URL given on the command line of a second start is passed over a local socket to the
// running client; the second process then ends.
//
// The socket lives in a folder only this user can enter: the user's runtime folder
// (XDG_RUNTIME_DIR) when it is one, else the data directory. Both ends check that the other
// runs as the same user. A connection carries one URL on one line of at most kLongestUrl bytes,
// answered with "ok"; a longer line, or a connection that sends no whole line within
// kIdleSeconds, is closed unheard. URLs are never logged: they carry payment results.
class UrlEntry : public QObject {
public:
    using Handler = std::function<void(const QString& url)>;

    static constexpr qint64 kLongestUrl = 64 * 1024;
    static constexpr double kIdleSeconds = 5.0;

    // `scheduler` closes idle connections; `user` is the user id a peer must run as.
    UrlEntry(QString socketPath, Handler handler, std::shared_ptr<Scheduler> scheduler, uid_t user = ::getuid(),
             QObject* parent = nullptr);
    ~UrlEntry() override;

    // Starts listening; false when a client already listens on the socket, or the socket
    // cannot be made.
    bool listen();
    bool isListening() const;

    // Hands `url` to the client listening on `socketPath`, waiting for it for a moment (for a
    // second process at start-up); true when it took it. With an empty `url`, only whether a
    // client of `user` listens there.
    static bool sendToRunningClient(const QString& socketPath, const QString& url, uid_t user = ::getuid());
    // The URL among the command-line arguments, if any (a word with "://").
    static QString urlArgument(const QStringList& arguments);

    // Where the socket lives for a client with this data directory.
    static QString socketPath(const QString& dataDir);
    // Whether `folder` is a real folder (not a link) that belongs to `user` and that no one
    // else may enter.
    static bool isPrivateFolder(const QString& folder, uid_t user = ::getuid());
    // The user id of the process at the other end of a connected local socket; -1 when unknown.
    static qint64 peerUser(const QLocalSocket& socket);

    // The first line of what a connection has sent so far (its first kLongestUrl + 1 bytes).
    struct Line {
        qsizetype length = 0;  // the line's bytes with its end; 0 while the line end has not come
        bool tooLong = false;  // no line end within kLongestUrl + 1 bytes: it never will
        QString url;           // the line as UTF-8, trimmed
    };
    static Line firstLine(const QByteArray& head);

private:
    void accept(QLocalSocket* socket);
    void read(QLocalSocket* socket);

    QString m_path;
    Handler m_handler;
    std::shared_ptr<Scheduler> m_scheduler;
    uid_t m_user;
    QLocalServer* m_server;
};
