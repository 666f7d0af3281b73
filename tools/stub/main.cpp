// quillora-stub: the local API server, picture store and DNS server, for running the client on
// this machine. Ctrl-C stops it. With --hostile SEED every answer is mutated the way a broken or
// hostile server answers, the same way for the same seed. --help lists the options.
#include "StubOptions.h"
#include "StubServers.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>

namespace {

StubServers* g_servers = nullptr;

void stopAll(int)
{
    if (g_servers)
        g_servers->requestStop();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The whole command line is read before any port is bound or any file is read.
    const StubOptions::Reading reading = StubOptions::read(app.arguments().mid(1));
    if (reading.ask == StubOptions::Reading::Ask::Help) {
        std::fputs(qPrintable(StubOptions::help()), stdout);
        return 0;
    }
    if (reading.ask == StubOptions::Reading::Ask::Error) {
        std::fprintf(stderr, "quillora-stub: %s\n", qPrintable(reading.error));
        return 2;
    }
    const StubOptions& options = reading.options;
    StubServers servers({options.certificateFile, options.keyFile, options.answersFile, options.dataDir, true,
                         options.hostileSeed});
    if (!servers.start(options.apiPort, options.storePort, options.dnsPort)) {
        std::fprintf(stderr,
                     "quillora-stub: cannot start: the certificate or its key cannot be read, or one of the "
                     "ports is taken (API %d, pictures %d, DNS %d)\n",
                     options.apiPort, options.storePort, options.dnsPort);
        return 1;
    }
    g_servers = &servers;
    std::signal(SIGINT, stopAll);
    std::signal(SIGTERM, stopAll);
    std::printf("quillora-stub: API https://localhost:%d/index.php/, pictures http://localhost:%d/, "
                "DNS 127.0.0.1:%d (%s)\n",
                servers.apiPort(), servers.storePort(), servers.dnsPort(),
                qPrintable(StubServers::dnsNames().join(", ")));
    if (options.hostileSeed)
        std::printf("quillora-stub: hostile answers, seed %llu\n",
                    static_cast<unsigned long long>(*options.hostileSeed));
    std::fflush(stdout);
    servers.wait();
    return 0;
}
