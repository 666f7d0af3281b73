/*
 * Checks two sources of reachability reports that share one callback interface: a fake whose
 * status is set by hand, and the real monitor built on QNetworkInformation. Both report through
 * the event loop after start() rather than during the call, and stop() ends the reports. The last
 * test checks the pure mapping from Qt's reachability and transport medium onto the monitor's
 * Status values.
 */
#include "platform/net/NetworkReachability.h"
#include "support/AppTest.h"
#include "support/FakeReachability.h"

#include <QList>

namespace {

using Status = Reachability::Status;
using ReachabilityTest = AppTest;

TEST_F(ReachabilityTest, FakeReportsThroughTheEventLoopWhileRunning)
{
    FakeReachability reachability(Status::ReachableViaWWAN);
    QList<Status> reports;
    reachability.setStatusCallback([&](Status status) { reports.append(status); });

    reachability.setStatus(Status::ReachableViaWWAN);  // not running yet: nothing to report
    reachability.start();
    // start() queues its first report instead of calling back at once, so the list is still empty
    // here and fills on a later turn of the event loop.
    EXPECT_TRUE(reports.isEmpty());
    ASSERT_TRUE(waitFor([&] { return reports.size() == 1; }));
    EXPECT_EQ(reports.last(), Status::ReachableViaWWAN);

    reachability.setStatus(Status::NotReachable);
    EXPECT_EQ(reachability.status(), Status::NotReachable);
    ASSERT_TRUE(waitFor([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports.last(), Status::NotReachable);

    reachability.stop();
    reachability.setStatus(Status::ReachableViaWiFi);
    // drain() runs pending events, so a report queued by setStatus would have arrived by now; the
    // count staying at the two made while running shows none was sent after stop().
    drain();
    EXPECT_EQ(reports.size(), 2);
}

TEST_F(ReachabilityTest, RealMonitorReportsAfterStartAndAgainWhenStartedTwice)
{
    NetworkReachability reachability;
    QList<Status> reports;
    reachability.setStatusCallback([&](Status status) { reports.append(status); });

    reachability.start();
    EXPECT_TRUE(reachability.isRunning());
    EXPECT_TRUE(reports.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !reports.isEmpty(); }));
    // The first report carries the same value that status() gives once it has arrived.
    EXPECT_EQ(reports.first(), reachability.status());

    const qsizetype before = reports.size();
    // A second start() while already running is not ignored: it brings at least one further
    // report.
    reachability.start();
    ASSERT_TRUE(waitFor([&] { return reports.size() > before; }));

    reachability.stop();
    EXPECT_FALSE(reachability.isRunning());
}

TEST(NetworkReachabilityMapping, QtReachabilityAndMediumMapToTheMonitorsStatus)
{
    using R = QNetworkInformation::Reachability;
    using M = QNetworkInformation::TransportMedium;
    const struct {
        R reachability;
        M medium;
        Status expected;
    } cases[] = {
        {R::Unknown, M::Unknown, Status::Unknown},
        {R::Disconnected, M::WiFi, Status::NotReachable},
        {R::Online, M::Cellular, Status::ReachableViaWWAN},
        {R::Online, M::WiFi, Status::ReachableViaWiFi},
        {R::Online, M::Ethernet, Status::ReachableViaWiFi},
        {R::Online, M::Unknown, Status::ReachableViaWiFi},
        {R::Local, M::WiFi, Status::ReachableViaWiFi},
    };
    // Ethernet and an unknown medium while online both give ReachableViaWiFi, as does Local
    // reachability; of these cases Cellular alone gives ReachableViaWWAN.
    for (const auto& c : cases) {
        EXPECT_EQ(NetworkReachability::statusFor(c.reachability, c.medium), c.expected)
            << int(c.reachability) << " " << int(c.medium);
    }
}

}  // namespace
