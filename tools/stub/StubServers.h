#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <thread>

namespace httplib {
class Server;
class SSLServer;
}  // namespace httplib

class StubApi;
class StubDns;
class StubHostile;
class StubStore;

// The sample API server (HTTPS), picture store (HTTP) and DNS server (UDP) on 127.0.0.1, each on
// its own thread.
class StubServers {
public:
    struct Options {
        QString certificateFile;  // PEM certificate for "localhost"
        QString keyFile;          // its PEM private key
        QString answersFile;      // the sample answers
        QString dataDir;          // where uploaded pictures are kept
        bool log = false;         // one line per request on standard output
        // With a seed, every answer is mutated the way a hostile server answers (StubHostile).
        std::optional<quint64> hostileSeed = std::nullopt;
    };

    explicit StubServers(Options options);
    ~StubServers();

    // Port 0 takes any free port; a negative DNS port starts no DNS server. False when a server
    // cannot start.
    bool start(int apiPort, int storePort, int dnsPort = -1);
    void stop();
    // Asks the API and picture servers to stop without waiting for them (safe from a signal
    // handler); wait() then stops the DNS server too.
    void requestStop();
    // Blocks until the API and picture servers have stopped, then stops the DNS server.
    void wait();

    int apiPort() const { return m_apiPort; }
    int storePort() const { return m_storePort; }
    int dnsPort() const;

    // The names the DNS server answers, all with 127.0.0.1.
    static const QStringList& dnsNames();

private:
    Options m_options;
    std::unique_ptr<StubApi> m_api;
    std::unique_ptr<StubStore> m_store;
    std::unique_ptr<StubHostile> m_hostile;
    std::unique_ptr<httplib::SSLServer> m_apiServer;
    std::unique_ptr<httplib::Server> m_storeServer;
    std::unique_ptr<StubDns> m_dns;
    std::thread m_apiThread;
    std::thread m_storeThread;
    int m_apiPort = 0;
    int m_storePort = 0;
};
