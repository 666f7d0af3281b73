/*
 * Hands out connections per origin key. connectionFor first reuses the most recently used idle
 * connection that is still reusable, aborting stale ones on the way. Failing that, it opens a new
 * one while the origin has fewer than kPerOrigin open, or else queues a numbered wish. Every
 * connection made by open reports back through freed, which parks it as idle, hands it to the
 * oldest wish, or, once it is closed, drops it from the lists and lets serveWaiting open a
 * replacement. Wish numbers start at 1, so a returned 0 always means the connection was already
 * given.
 */
#include "platform/net/HttpConnectionPool.h"

#include <algorithm>

namespace {

// Erases every occurrence of the pointer; a pointer not in the list leaves the list unchanged.
void remove(std::vector<HttpConnection*>& list, HttpConnection* connection)
{
    list.erase(std::remove(list.begin(), list.end(), connection), list.end());
}

}  // namespace

HttpConnectionPool::HttpConnectionPool(QSslConfiguration tls, const CaBundle& bundle)
    : m_tls(std::move(tls)), m_bundle(bundle)
{
}

HttpConnectionPool::~HttpConnectionPool() = default;

quint64 HttpConnectionPool::connectionFor(const HttpOrigin& where, Ready ready)
{
    // operator[] creates the origin's entry on first use; entries are never erased here, so the
    // reference stays valid while other origins are added.
    Origin& origin = m_origins[where.key()];
    while (!origin.idle.empty()) {
        HttpConnection* connection = origin.idle.back();  // the one used last
        origin.idle.pop_back();
        if (connection->isReusable()) {
            // ready runs before this returns, so the caller already holds the connection when it
            // sees the 0 that says no wish was queued.
            ready(connection);
            return 0;
        }
        connection->abort();  // leaves through freed()
    }
    if (origin.open.size() < kPerOrigin) {
        ready(open(origin, where));
        return 0;
    }
    // Example: with six open and none idle, the first waiting request gets wish 1 and the next
    // gets 2; they are served in arrival order.
    origin.waiting.push_back({++m_lastWish, std::move(ready)});
    return m_lastWish;
}

// Every origin is searched because a wish number does not record its origin; an unknown or already
// served number does nothing.
void HttpConnectionPool::withdraw(quint64 wish)
{
    for (auto& [key, origin] : m_origins) {
        auto it = std::find_if(origin.waiting.begin(), origin.waiting.end(),
                               [wish](const Wish& waiting) { return waiting.number == wish; });
        if (it != origin.waiting.end()) {
            origin.waiting.erase(it);
            return;
        }
    }
}

void HttpConnectionPool::freed(HttpConnection* connection)
{
    const HttpOrigin where = connection->origin();
    Origin& origin = m_origins[where.key()];
    // Idle but still open: it is kept for reuse only when nobody waits, and the find check keeps
    // it from being listed twice if freed reports it again.
    if (connection->isIdle()) {
        if (origin.waiting.empty()) {
            if (std::find(origin.idle.begin(), origin.idle.end(), connection) == origin.idle.end())
                origin.idle.push_back(connection);
            return;
        }
        // The waiter takes the idle connection directly and it stays in open, so the origin's
        // count does not change.
        if (connection->isReusable()) {
            Wish wish = std::move(origin.waiting.front());
            origin.waiting.pop_front();
            wish.ready(connection);
            return;
        }
        connection->abort();  // comes back here closed
        return;
    }
    // Busy and still open: nothing to do until it finishes or closes.
    if (!connection->isClosed())
        return;
    remove(origin.open, connection);
    remove(origin.idle, connection);
    // Not at once: the connection may be inside one of its own events.
    connection->deleteLater();
    // The closed connection freed a slot, so the oldest waiter may now get a new connection.
    serveWaiting(origin, where);
}

void HttpConnectionPool::serveWaiting(Origin& origin, const HttpOrigin& where)
{
    if (origin.waiting.empty() || origin.open.size() >= kPerOrigin)
        return;
    Wish wish = std::move(origin.waiting.front());
    origin.waiting.pop_front();
    wish.ready(open(origin, where));
}

HttpConnection* HttpConnectionPool::open(Origin& origin, const HttpOrigin& where)
{
    // m_connections becomes the parent, so destroying the pool destroys the connections too; the
    // callback routes each report back into this pool's freed.
    auto* connection = new HttpConnection(
        where, m_tls, m_bundle, [this](HttpConnection* freed) { this->freed(freed); }, &m_connections);
    origin.open.push_back(connection);
    return connection;
}
