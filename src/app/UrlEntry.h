#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// How other applications reopen this one with a URL, as a desktop application receives opened
// URLs: a URL given on the command line of a second start is passed over a local socket that
// only this user can reach, to the running client; the second process then ends.
class UrlEntry : public QObject {
public:
    using Handler = std::function<void(const QString& url)>;

    explicit UrlEntry(Handler handler, QObject* parent = nullptr);
    ~UrlEntry() override;

    // Starts listening; false when another client of this user already listens.
    bool listen();
    // Hands `url` to the running client; true when it took it.
    static bool sendToRunningClient(const QString& url);
    // The URL among the command-line arguments, if any (a word with "://").
    static QString urlArgument(const QStringList& arguments);

    static QString socketName();

private:
    Handler m_handler;
    QLocalServer* m_server;
};
