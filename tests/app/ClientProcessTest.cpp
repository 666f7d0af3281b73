// The client as a process, started the way the start-up benchmark starts it: it reaches its
// first screen, paints it and ends, also while that screen's requests are on their way.
#include "platform/core/UserDefaults.h"
#include "support/FakeApiServer.h"
#include "support/ProcessRun.h"
#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct FirstScreenCase {
    const char* screen;  // what --exit-when-shown waits for
    bool storedToken;
};

class ClientProcessTest : public ::testing::TestWithParam<FirstScreenCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(dataDir()));
        ASSERT_TRUE(TestCertificates::writeCaBundle(m_dir.filePath("ca.pem")));
        ASSERT_TRUE(m_server.start());
        // The client signs for the address the start-up lookup finds; the signature is not
        // what this test is about.
        m_server.setRejectBadSignatures(false);
    }

    static QString path(const char* api) { return QStringLiteral("/index.php/") + QLatin1String(api); }

    // A profile that points the client at the fake server and this test's data directory.
    QString writeProfile() const
    {
        const QString file = m_dir.filePath("client.ini");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("[api]\nhost=localhost\ndefault_base_url=https://localhost:%1/index.php/\n"
                                 "ca_bundle=%2\n[storage]\ndata_dir=%3\n")
                      .arg(m_server.port())
                      .arg(m_dir.filePath("ca.pem"), dataDir())
                      .toUtf8());
        return file;
    }

    QString dataDir() const { return m_dir.filePath("data"); }

    QTemporaryDir m_dir;
    FakeApiServer m_server;
};

TEST_P(ClientProcessTest, ReachesItsFirstScreenPaintsItAndEndsWithRequestsOnTheirWay)
{
    const FirstScreenCase& c = GetParam();
    if (c.storedToken)
        UserDefaults(dataDir() + "/defaults.plist").set("KTOKEN", "tok-42");
    m_server.answerJson(path("v3/vkt/login"), {{"status", "true"}});
    // The home tab's counters are still on their way when the tab bar is painted.
    m_server.hold(path("v3/vkt/api/index"));

    const ProcessRun client = ProcessRun::toEnd(QStringLiteral(QUILLORA_CLIENT),
                                  {"--config", writeProfile(), "--exit-when-shown", c.screen});
    EXPECT_TRUE(client.out.startsWith(QStringLiteral("first paint of %1 at ").arg(c.screen)))
        << client.out.toStdString() << client.err.toStdString();
    ASSERT_TRUE(client.inTime) << "the client did not end after its first paint";
    EXPECT_EQ(client.exitCode, 0);
    // The sign-in's round trip is told apart when the start-up waited for one.
    const QStringList fields = client.out.trimmed().split(' ');
    ASSERT_EQ(fields.value(10), "signin_ms");
    bool number = false;
    const double signInMs = fields.value(11).toDouble(&number);
    EXPECT_TRUE(number);
    if (c.storedToken) {
        EXPECT_GT(signInMs, 0.0);
    } else {
        EXPECT_EQ(signInMs, -1.0);
    }
    // The stored token went to the server once; without one, no sign-in did.
    EXPECT_EQ(m_server.requestCount(path("v3/vkt/login")), c.storedToken ? 1 : 0);
    if (c.storedToken) {
        EXPECT_EQ(m_server.lastRequest(path("v3/vkt/login"))->queryValue("token"), "tok-42");
    }
    m_server.release(path("v3/vkt/api/index"));
}

INSTANTIATE_TEST_SUITE_P(FirstScreens, ClientProcessTest,
                         ::testing::Values(FirstScreenCase{"signin", false}, FirstScreenCase{"tabs", true}),
                         [](const auto& info) { return std::string(info.param.screen); });

// An answer that reaches the main thread's queue as the client ends holds its screen; dropped
// there, it never runs, and the process ends.
TEST(ClientEndTest, CallsStillQueuedAtTheEndAreDroppedAndTheProcessEnds)
{
    const ProcessRun program = ProcessRun::toEnd(QStringLiteral(QUILLORA_QUIT_WITH_QUEUED_WORK), {});
    ASSERT_TRUE(program.inTime) << "the program did not end";
    EXPECT_EQ(program.exitCode, 0);
    EXPECT_EQ(program.out, "dropped\n");
}

}  // namespace
