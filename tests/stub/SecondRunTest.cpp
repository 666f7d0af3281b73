/*
 * Checks that a second run is refused while a local stub is running, in two ways.
 * StubScripts::portsFree is given the ports of a running stub, and it must name each taken port
 * with its role. A second StubServers is then started on each of those ports and must fail.
 * freeTcpPort and freeUdpPort bind to port 0, so the system picks the port. They return what it
 * gave, or 0 on failure, which the tests reject.
 */
#include "StubDns.h"
#include "StubServers.h"
#include "support/LocalStub.h"
#include "support/StubScripts.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

// A second scripts/run while one is going: the stub's ports are seen to be taken before anything
// starts, and a second stub could not take them anyway.

namespace {

// A port nothing listens on now.
int freeTcpPort()
{
    // The server closes when it leaves this scope, so the port is free again when the caller gets
    // it.
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}
int freeUdpPort()
{
    QUdpSocket socket;
    return socket.bind(QHostAddress::LocalHost, 0) ? socket.localPort() : 0;
}

}  // namespace

TEST(SecondRunTest, TheTakenPortsAreNamedBeforeAnythingStarts)
{
    QTemporaryDir folder;
    auto running = startLocalStub(folder.filePath("stub"));
    ASSERT_TRUE(running);
    const int api = running->apiPort(), store = running->storePort(), dns = running->dnsPort();
    // The first case passes this one TCP port as both API and pictures port and still expects exit
    // 0, so portsFree accepts the same free port twice.
    const int freeTcp = freeTcpPort(), freeUdp = freeUdpPort();
    ASSERT_GT(freeTcp, 0);
    ASSERT_GT(freeUdp, 0);

    struct Case {
        int api, store, dns;
        int exitCode;
        QString message;
    };
    // A taken port gives exit 1 and a message listing the taken ports in the order API, pictures,
    // DNS. The check is startsWith, so the output may go on after it.
    const Case cases[] = {
        {freeTcp, freeTcp, freeUdp, 0, ""},
        {api, store, dns, 1,
         QString("a run seems to be going on ports %1 (API), %2 (pictures) and %3 (DNS) of 127.0.0.1")
             .arg(api).arg(store).arg(dns)},
        {freeTcp, store, freeUdp, 1, QString("a run seems to be going on port %1 (pictures) of 127.0.0.1").arg(store)},
        {freeTcp, freeTcp, dns, 1, QString("a run seems to be going on port %1 (DNS) of 127.0.0.1").arg(dns)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const auto run = StubScripts::portsFree(c.api, c.store, c.dns);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // An empty expected message stands for a run that prints nothing.
        if (c.message.isEmpty())
            EXPECT_EQ(run.out, "");
        else
            EXPECT_TRUE(run.out.startsWith(c.message)) << run.out.toStdString();
    }
}

TEST(SecondRunTest, ASecondStubCannotTakeThePortsOfARunningOne)
{
    QTemporaryDir folder;
    auto running = startLocalStub(folder.filePath("stub"));
    ASSERT_TRUE(running);
    const StubServers::Options options{folder.filePath("stub/server.pem"), folder.filePath("stub/server.key"),
                                       QStringLiteral(QUILLORA_STUB_ANSWERS), folder.filePath("second")};
    // Each row holds one port of the running stub and 0 for the other two, so each failed start
    // comes from that single port.
    const std::array<int, 3> ports[] = {
        {running->apiPort(), 0, 0},
        {0, running->storePort(), 0},
        {0, 0, running->dnsPort()},
    };
    for (const auto& [api, store, dns] : ports) {
        SCOPED_TRACE(testing::Message() << api << ' ' << store << ' ' << dns);
        // A fresh StubServers each round, with its own data folder "second", so only the ports can
        // clash.
        StubServers second(options);
        EXPECT_FALSE(second.start(api, store, dns));
    }
    // A port the last stub left is bound again at once.
    const int api = running->apiPort();
    // The running stub is stopped and dropped before the next one tries its API port.
    running->stop();
    running.reset();
    StubServers next(options);
    EXPECT_TRUE(next.start(api, 0, 0));
}
