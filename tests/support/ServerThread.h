#pragma once

#include <chrono>
#include <thread>

// Starts an httplib server on a free port of 127.0.0.1, listening on `thread`, with one request
// per connection unless told otherwise (so that stopping never waits on an idle keep-alive
// connection; a client should close its idle connections before such a server stops). Returns the
// port, or 0 when it cannot bind. Returns only once the server listens: httplib's stop() does
// nothing to a server that is not listening yet, whose thread would then wait in accept() for
// ever.
template <class Server>
int listenOnThread(Server& server, std::thread& thread, size_t requestsPerConnection = 1)
{
    server.set_keep_alive_max_count(requestsPerConnection);
    // Without this, small writes wait on delayed acknowledgements: 40 ms per request.
    server.set_tcp_nodelay(true);
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return 0;
    thread = std::thread([&server] { server.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.is_running() ? port : 0;
}
