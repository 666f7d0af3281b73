#pragma once

#include "platform/net/HttpConnection.h"

#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <vector>

class CaBundle;

// The connections of one HTTP client, by origin: a request takes an idle connection that is
// still open, else a new one while its origin has fewer than six, else it waits for one of
// those to come free. A connection whose answer leaves it open goes back to the pool; one
// that closes (by either side, or idle for too long) leaves it.
// Made and used on the main thread only.
class HttpConnectionPool {
public:
    static constexpr int kPerOrigin = 6;
    using Ready = std::function<void(HttpConnection*)>;

    HttpConnectionPool(QSslConfiguration tls, const CaBundle& bundle);
    // Closes every connection; nothing is called back.
    ~HttpConnectionPool();
    HttpConnectionPool(const HttpConnectionPool&) = delete;
    HttpConnectionPool& operator=(const HttpConnectionPool&) = delete;

    // Gives `ready` a new or idle connection to `origin`, at once when there is one (and then
    // returns 0), else once one comes free: the returned number withdraws that wish.
    quint64 connectionFor(const HttpOrigin& origin, Ready ready);
    void withdraw(quint64 wish);

private:
    struct Wish {
        quint64 number;
        Ready ready;
    };
    struct Origin {
        std::vector<HttpConnection*> open;  // every connection not closed, busy or idle
        std::vector<HttpConnection*> idle;
        std::deque<Wish> waiting;
    };

    void freed(HttpConnection* connection);
    // A new connection for the first wish that waits, if the origin may have one more.
    void serveWaiting(Origin& origin, const HttpOrigin& where);
    HttpConnection* open(Origin& origin, const HttpOrigin& where);

    QSslConfiguration m_tls;
    const CaBundle& m_bundle;
    std::map<QString, Origin> m_origins;  // by HttpOrigin::key(); entries stay where they are
    quint64 m_lastWish = 0;
    QObject m_connections;  // their parent: they go with the pool
};
