// The client as a process, started the way the start-up benchmark or a desktop launcher starts
// it: it reaches its first screen, paints it and ends, also while that screen's requests are on
// their way; it finds its resources wherever it is started from, and ends before any window
// without them or without a settings file it can read.
#include "app/UrlEntry.h"
#include "platform/core/PlistFile.h"
#include "platform/core/UserDefaults.h"
#include "support/FakeApiServer.h"
#include "support/ProcessRun.h"
#include "support/TestCertificates.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

// A fake API server and a settings profile that points the client at it and at a data
// directory of its own (the client refuses a second run on one data directory).
class ClientProcessBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(dataDir()));
        ASSERT_TRUE(TestCertificates::writeCaBundle(m_dir.filePath("ca.pem")));
        ASSERT_TRUE(m_server.start());
        // The client signs for the address the start-up lookup finds; the signature is not
        // what these tests are about.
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

    // A session token stored by an earlier sign-in, which the server takes.
    void storeAcceptedToken()
    {
        UserDefaults(dataDir() + "/defaults.plist").set("KTOKEN", "tok-42");
        m_server.answerJson(path("v3/vkt/login"), {{"status", "true"}});
    }

    // A new folder of this test's own.
    QString folder(const QString& name) const
    {
        const QString made = m_dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(made));
        return made;
    }

    QTemporaryDir m_dir;
    FakeApiServer m_server;
};

struct FirstScreenCase {
    const char* screen;  // what --exit-when-shown waits for
    bool storedToken;
};

class ClientProcessTest : public ClientProcessBase, public ::testing::WithParamInterface<FirstScreenCase> {};

TEST_P(ClientProcessTest, ReachesItsFirstScreenPaintsItAndEndsWithRequestsOnTheirWay)
{
    const FirstScreenCase& c = GetParam();
    if (c.storedToken)
        storeAcceptedToken();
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

class ClientResourcesTest : public ClientProcessBase {
protected:
    // The scene file's widgets once it is all written; nothing before.
    static std::optional<QJsonArray> readScene(const QString& file)
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return std::nullopt;
        QJsonParseError error;
        const QJsonDocument scene = QJsonDocument::fromJson(in.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !scene.isArray())
            return std::nullopt;
        return scene.array();
    }

    // Waits, while `client` runs, until `done` holds or the deadline passes.
    static bool waitWhileRunning(QProcess& client, const QDeadlineTimer& deadline, const std::function<bool()>& done)
    {
        while (!done()) {
            if (deadline.hasExpired() || client.state() != QProcess::Running)
                return false;
            client.waitForFinished(20);
        }
        return true;
    }
};

// A desktop launcher, or a shell in another folder: no QUILLORA_RESOURCES, and a working
// folder without resources.
TEST_F(ClientResourcesTest, StartedFromAnotherFolderTheStoredTokenSignsInToTheFourTabsWithTheirIcons)
{
    storeAcceptedToken();
    // The home tab asks for its counters once the tab bar stands; held, they change nothing.
    m_server.hold(path("v3/vkt/api/index"));
    const QString scenes = m_dir.filePath("scenes");
    QProcess client;
    ProcessSetup{folder("elsewhere"), {{"QUILLORA_RESOURCES", ""}, {"QUILLORA_SCENE", scenes}}}.applyTo(client);
    client.start(QStringLiteral(QUILLORA_CLIENT), {"--config", writeProfile()});
    ASSERT_TRUE(client.waitForStarted());
    const QDeadlineTimer deadline(20000);
    ASSERT_TRUE(waitWhileRunning(client, deadline, [&] { return m_server.heldAnswers(path("v3/vkt/api/index")) > 0; }))
        << "no home tab: " << client.readAllStandardError().toStdString();

    // What the window shows now, written down on SIGUSR1.
    ASSERT_EQ(::kill(static_cast<pid_t>(client.processId()), SIGUSR1), 0);
    std::optional<QJsonArray> scene;
    ASSERT_TRUE(waitWhileRunning(client, deadline, [&] { return (scene = readScene(scenes + "/scene-1.json")).has_value(); }))
        << "no scene: " << client.readAllStandardError().toStdString();
    QStringList titles;
    QStringList pictures;
    for (const QJsonValue& entry : *scene) {
        const QJsonObject widget = entry.toObject();
        if (widget["class"] != "TabBarButton")
            continue;
        titles << widget["shown"].toString();
        pictures << widget["picture"].toString();
    }
    EXPECT_EQ(titles, (QStringList{"首页", "任务管理", "消息", "企业中心"}));
    EXPECT_EQ(pictures, (QStringList{"tab_home_selected", "tab_task", "tab_news", "tab_center"}))
        << "the first tab is selected";

    client.kill();
    client.waitForFinished();
    m_server.release(path("v3/vkt/api/index"));
}

TEST_F(ClientResourcesTest, WithoutAUsableResourceFolderItEndsBeforeAnyWindowAndNamesTheFolder)
{
    auto tab = [](const char* className) {
        return QVariantMap{{"className", className}, {"title", "首页"}, {"image1", "tab_home"},
                           {"image2", "tab_home_selected"}};
    };
    struct Case {
        const char* name;
        std::optional<QVariant> tabList;  // none: no tab list in the folder
        bool folderExists = true;
    };
    const Case cases[] = {
        {"no such folder", std::nullopt, false},
        {"a folder without the tab list", std::nullopt},
        {"a tab list that is not a list", QVariant(tab("HomePageViewController"))},
        {"a tab list without a screen of the client", QVariant(QVariantList{tab("NoSuchViewController")})},
    };
    storeAcceptedToken();
    const QString profile = writeProfile();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString resources = m_dir.filePath(QStringLiteral("resources-%1").arg(++index));
        if (c.folderExists) {
            ASSERT_TRUE(QDir().mkpath(resources));
        }
        if (c.tabList) {
            ASSERT_TRUE(PlistFile::write(resources + "/MyTabBar.plist", *c.tabList));
        }
        const ProcessRun client = ProcessRun::toEnd(QStringLiteral(QUILLORA_CLIENT), {"--config", profile}, 10000,
                                                    {folder("elsewhere"), {{"QUILLORA_RESOURCES", resources}}});
        ASSERT_TRUE(client.inTime) << "the client did not end";
        EXPECT_EQ(client.exitCode, 1);
        EXPECT_TRUE(client.err.contains("quillora cannot start: ")) << client.err.toStdString();
        EXPECT_TRUE(client.err.contains(resources + ' ')) << "the folder is named: " << client.err.toStdString();
        // The launch never ran: the stored token went nowhere.
        EXPECT_EQ(m_server.requestCount(path("v3/vkt/login")), 0);
    }
}

// A settings file that is not there or cannot be read: the client would start with empty
// settings and the shared data folder, and sign in to nowhere.
TEST_F(ClientResourcesTest, WithoutAReadableSettingsFileItEndsBeforeAnyWindowAndNamesTheFile)
{
    // A resource folder that passes its own check and has no settings file.
    const QString bareResources = folder("bare-resources");
    ASSERT_TRUE(PlistFile::write(bareResources + "/MyTabBar.plist",
                                 QVariantList{QVariantMap{{"className", "HomePageViewController"}, {"title", "首页"},
                                                          {"image1", "tab_home"}, {"image2", "tab_home_selected"}}}));
    const QString missing = m_dir.filePath("no-such.ini");
    const QString aFolder = folder("a-folder.ini");

    struct Case {
        QString name;
        QStringList arguments;
        QList<QPair<QString, QString>> environment;
        QString file;  // the file the line names
        QString namer;  // who named it, as the line says
    };
    QList<Case> cases{
        {"--config names a file that is not there", {"--config", missing}, {}, missing, "--config"},
        {"QUILLORA_CONFIG names a file that is not there", {}, {{"QUILLORA_CONFIG", missing}}, missing,
         "QUILLORA_CONFIG"},
        {"--config names a folder", {"--config=" + aFolder}, {}, aFolder, "--config"},
        {"--config names no file", {"--config"}, {}, "", "--config"},
        {"the resource folder has no local.ini", {}, {{"QUILLORA_RESOURCES", bareResources}},
         bareResources + "/local.ini", "resource folder"},
    };
    // A file this user may not read; one who reads every file (root) reads it all the same.
    const QString locked = writeProfile();
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::Permissions()));
    if (QFile probe(locked); !probe.open(QIODevice::ReadOnly))
        cases.append({"--config names a file this user may not read", {"--config", locked}, {}, locked, "--config"});
    else
        std::printf("note: this user reads a file of mode 000, so that case is left out\n");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A home of its own: the shared data folder empty settings lead to is not the person's.
        QList<QPair<QString, QString>> environment{{"QUILLORA_CONFIG", ""}, {"HOME", folder("home")}};
        environment += c.environment;
        const ProcessRun client = ProcessRun::toEnd(QStringLiteral(QUILLORA_CLIENT),
                                                    c.arguments + QStringList{"--exit-when-shown", "signin"}, 10000,
                                                    {folder("elsewhere"), environment});
        ASSERT_TRUE(client.inTime) << "the client did not end";
        EXPECT_EQ(client.exitCode, 1) << client.out.toStdString();
        EXPECT_FALSE(client.out.contains("first paint")) << "a window was shown";
        const QStringList lines = client.err.split('\n').filter("quillora cannot start: ");
        ASSERT_EQ(lines.size(), 1) << client.err.toStdString();
        EXPECT_TRUE(lines.front().contains(c.file + ' ')) << "the file is named: " << client.err.toStdString();
        EXPECT_TRUE(lines.front().contains(c.namer)) << "and who named it: " << client.err.toStdString();
    }
}

// A second start that only hands a URL to the running client needs none of its settings: it
// does so also with a settings file that is not there, and ends.
TEST_F(ClientResourcesTest, ASecondStartWithoutItsSettingsFileStillHandsItsUrlOver)
{
    // The running client's end of the URL entry, in a runtime folder only this user enters.
    const QString runtime = folder("runtime");
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray ownRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    const QString socketPath = UrlEntry::socketPath(dataDir());
    qputenv("XDG_RUNTIME_DIR", ownRuntime);
    ASSERT_TRUE(socketPath.startsWith(runtime + '/'));
    QLocalServer entry;
    ASSERT_TRUE(entry.listen(socketPath));
    QStringList received;
    QObject::connect(&entry, &QLocalServer::newConnection, [&] {
        QLocalSocket* socket = entry.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, &received] {
            if (!socket->canReadLine())
                return;
            received << QString::fromUtf8(socket->readLine()).trimmed();
            socket->write("ok\n");
            socket->flush();
        });
    });

    const QString url = "wxd930ea5d5a258f4f://pay/?ret=0";
    QProcess second;
    ProcessSetup{folder("elsewhere"), {{"XDG_RUNTIME_DIR", runtime}, {"QUILLORA_CONFIG", ""}}}.applyTo(second);
    second.start(QStringLiteral(QUILLORA_CLIENT), {"--config", m_dir.filePath("no-such.ini"), url});
    ASSERT_TRUE(second.waitForStarted());
    // The entry answers on this thread's event loop while the second start waits for it.
    const QDeadlineTimer deadline(10000);
    while (second.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        second.waitForFinished(20);
    }
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second start did not end";
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(received, QStringList{url});
}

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
