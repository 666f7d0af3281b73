// quillora-stub: the local API server, picture store and DNS server, for running the client on
// this machine. Ctrl-C stops it. With --hostile SEED every answer is mutated the way a broken or
// hostile server answers, the same way for the same seed.
#include "StubServers.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <optional>
#include <cstdio>

namespace {

StubServers* g_servers = nullptr;

void stopAll(int)
{
    if (g_servers)
        g_servers->requestStop();
}

QString option(const QStringList& args, const QString& name, const QString& fallback)
{
    const auto at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    std::optional<quint64> hostileSeed;
    if (args.contains("--hostile")) {
        bool ok = false;
        hostileSeed = option(args, "--hostile", QString()).toULongLong(&ok);
        if (!ok) {
            std::fprintf(stderr, "quillora-stub: --hostile needs a seed (a whole number)\n");
            return 2;
        }
    }
    StubServers servers({option(args, "--cert", "server.pem"), option(args, "--key", "server.key"),
                         option(args, "--answers", "answers.json"), option(args, "--data", "stub-data"), true,
                         hostileSeed});
    if (!servers.start(option(args, "--api-port", "8443").toInt(), option(args, "--store-port", "8081").toInt(),
                       option(args, "--dns-port", "5353").toInt())) {
        std::fprintf(stderr,
                     "quillora-stub: cannot start: the certificate or its key cannot be read, or one of the "
                     "ports is taken (API %s, pictures %s, DNS %s)\n",
                     qPrintable(option(args, "--api-port", "8443")), qPrintable(option(args, "--store-port", "8081")),
                     qPrintable(option(args, "--dns-port", "5353")));
        return 1;
    }
    g_servers = &servers;
    std::signal(SIGINT, stopAll);
    std::signal(SIGTERM, stopAll);
    std::printf("quillora-stub: API https://localhost:%d/index.php/, pictures http://localhost:%d/, "
                "DNS 127.0.0.1:%d (%s)\n",
                servers.apiPort(), servers.storePort(), servers.dnsPort(),
                qPrintable(StubServers::dnsNames().join(", ")));
    if (hostileSeed)
        std::printf("quillora-stub: hostile answers, seed %llu\n", static_cast<unsigned long long>(*hostileSeed));
    std::fflush(stdout);
    servers.wait();
    return 0;
}
