#pragma once

#include <QString>
#include <QStringList>

class Settings;

// Finds the IPv4 addresses of a host name, once at launch. Blocks the caller (the launch runs
// it off the main thread), never for long:
// first the system resolver (hosts file and the system's DNS servers), then, only when that
// finds nothing, the configured DNS server asked directly. Each source gets its own time-out.
class DnsResolver {
public:
    struct Options {
        // "a.b.c.d" or "a.b.c.d:port" (port 53 when left out); empty asks no server directly.
        QString dnsServer;
        // The longest wait for each of the two sources.
        int timeoutMs = 2000;
        bool useSystemResolver = true;
    };

    explicit DnsResolver(Options options);

    // Reads [api] dns_server.
    static Options optionsFromSettings(const Settings& settings);
    // The server in c-ares' "a.b.c.d:port" form; empty when the text is not an IPv4 address
    // with an optional port from 1 to 65535.
    static QString serverAddress(const QString& text);

    // The host's addresses in the order the answering source gave them; empty when neither
    // source knows the host. An IPv4 address is its own answer. Safe from any thread.
    QStringList resolveIPv4(const QString& host) const;
    // The longest `resolveIPv4` can take: the time-out of each source it may ask.
    int longestWaitMs() const;

private:
    QStringList fromSystem(const QByteArray& host) const;
    QStringList fromServer(const QByteArray& host, const QString& server) const;

    Options m_options;
};
