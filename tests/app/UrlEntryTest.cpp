/*
 * Tests the two ways a URL reaches the running client. The first is AppDelegate::openURL: it turns
 * a WeChat result into an alert, posts the alert's text as a "WXpayresult" notification only once
 * the alert is dismissed, and hands an Alipay result to the pending payment. The second is the
 * local socket of UrlEntry, through which a second start passes its URL over. The first fixture
 * launches a delegate on the test window and records every posted object as text. The second
 * fixture serves entries on a path under the data directory, and the tests advance their idle
 * timeouts on the test scheduler rather than with real time.
 */
#include "AppFlowTest.h"

#include "app/UrlEntry.h"
#include "platform/core/NotificationCenter.h"
#include "platform/links/LinkUrls.h"
#include "shell/AppDelegate.h"
#include "support/AppTest.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <chrono>
#include <future>

#include <sys/stat.h>

class UrlEntryTest : public AppFlowTest {
protected:
    void SetUp() override
    {
        AppFlowTest::SetUp();
        // The second argument returns an empty list for any string, and launching finishes before
        // any test opens a URL.
        delegate = std::make_unique<AppDelegate>(&window(), [](const QString&) { return QStringList{}; });
        delegate->didFinishLaunchingWithOptions();
        // The token is held for the whole test, so every "WXpayresult" post made until TearDown
        // lands in posted as its object's text.
        token = env::notifications().observe("WXpayresult", [this](const Notification& n) {
            posted << n.object.toString();
        });
    }
    void TearDown() override
    {
        // Releases the observer first and then the delegate, both before the base fixture tears
        // down the window the delegate was built on.
        token.reset();
        delegate.reset();
        AppFlowTest::TearDown();
    }

    // URLs built with this id come from the expected sender; UrlsFromOtherSendersAreRefused uses a
    // different id to show the opposite.
    QString appId() { return settings().string("wechat/app_id"); }

    std::unique_ptr<AppDelegate> delegate;
    std::shared_ptr<ObservationToken> token;
    QStringList posted;
};

TEST_F(UrlEntryTest, WeChatResultsShowAnAlertAndPostTheirTextWhenDismissed)
{
    struct Case {
        WeChatResponse::Kind kind;
        int code;
        const char* title;
        const char* text;
    };
    // Code 0 is the success case of each kind and a negative code its failure; only Pay results
    // carry a title, so Share alerts have an empty one.
    const Case cases[] = {
        {WeChatResponse::Kind::Pay, 0, "支付结果", "支付结果：成功!"},
        {WeChatResponse::Kind::Pay, -2, "支付结果", "支付结果：失败!"},
        {WeChatResponse::Kind::Share, 0, "", "分享成功"},
        {WeChatResponse::Kind::Share, -1, "", "分享失败"},
    };
    for (const auto& c : cases) {
        posted.clear();
        // openURL answers true for a WeChat URL it takes, unlike the Alipay case below.
        EXPECT_TRUE(delegate->openURL(QUrl(LinkUrls::weChatUrl(appId(), c.kind, c.code))));
        ASSERT_TRUE(driver().waitFor([&] { return driver().alert().has_value(); }));
        const auto alert = *driver().alert();
        EXPECT_EQ(alert.title, QString::fromUtf8(c.title));
        EXPECT_EQ(alert.message, QString::fromUtf8(c.text));
        EXPECT_EQ(alert.actions, QStringList{"OK"});
        driver().shot(QString::fromUtf8(c.text));
        // Posting waits for the tap, so the list must still be empty while the alert is on screen.
        EXPECT_TRUE(posted.isEmpty()) << "posted only when the alert is dismissed";
        ASSERT_TRUE(driver().tapAlertAction("OK"));
        // The post after the tap is queued work, so it is drained before the list is checked.
        drain();
        EXPECT_EQ(posted, QStringList{QString::fromUtf8(c.text)});
        EXPECT_FALSE(driver().alert().has_value());
    }
}

// Both URLs are opened before any alert appears. Each dismissal must post the text of its own
// result, and the text must not be overwritten by the later one. Order is not asserted, only
// membership and a count of 2.
TEST_F(UrlEntryTest, TwoResultsBeforeTheFirstAlertIsDismissedKeepTheirOwnTexts)
{
    delegate->openURL(QUrl(LinkUrls::weChatUrl(appId(), WeChatResponse::Kind::Pay, 0)));
    delegate->openURL(QUrl(LinkUrls::weChatUrl(appId(), WeChatResponse::Kind::Share, -1)));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(driver().waitFor([&] { return driver().alert().has_value(); }));
        ASSERT_TRUE(driver().tapAlertAction("OK"));
        drain();
    }
    EXPECT_EQ(posted.size(), 2);
    EXPECT_TRUE(posted.contains(QString::fromUtf8("支付结果：成功!")));
    EXPECT_TRUE(posted.contains(QString::fromUtf8("分享失败")));
}

// An Alipay result for the "QLLRVKT" scheme is delivered to the callback of the pending payOrder
// and clears the pending state, shows no alert, and still makes openURL answer false.
TEST_F(UrlEntryTest, AlipayResultReachesThePendingPaymentAndAnswersNo)
{
    QVariantMap delivered;
    alipay->payOrder("order", "QLLRVKT", [&](const QVariantMap& result) { delivered = result; });
    const QString url = LinkUrls::alipayResultUrl("QLLRVKT", {{"resultStatus", "9000"}, {"memo", ""}});
    EXPECT_FALSE(delegate->openURL(QUrl(url)));
    // The result reaches the callback only after queued work runs.
    drain();
    EXPECT_EQ(delivered.value("resultStatus").toString(), "9000");
    EXPECT_FALSE(alipay->hasPendingPayment());
    EXPECT_FALSE(driver().alert().has_value());
}

// A WeChat URL with another application id, an unrelated https URL and an Alipay result under
// another scheme are each refused. The pending payment stays pending, no alert appears and nothing
// is posted.
TEST_F(UrlEntryTest, UrlsFromOtherSendersAreRefused)
{
    bool paid = false;
    alipay->payOrder("order", "QLLRVKT", [&](const QVariantMap&) { paid = true; });
    const QString refused[] = {
        "wxdeadbeef00000000://pay/?ret=0",                                   // another application id
        "https://example.com/pay/?ret=0",
        LinkUrls::alipayResultUrl("OTHERAPP", {{"resultStatus", "9000"}}),   // another scheme
    };
    for (const auto& url : refused)
        EXPECT_FALSE(delegate->openURL(QUrl(url))) << url.toStdString();
    drain();
    EXPECT_FALSE(paid);
    EXPECT_TRUE(alipay->hasPendingPayment());
    EXPECT_FALSE(driver().alert().has_value());
    EXPECT_TRUE(posted.isEmpty());
}

// The socket itself: what a second start of the client, or any other local program, can do
// with it.
class UrlEntrySocketTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The socket path depends on the data directory and on XDG_RUNTIME_DIR (see
        // TheSocketIsInAFolderOnlyThisUserCanEnter).
        path = UrlEntry::socketPath(dataDir());
    }

    // Builds an entry that appends each URL it takes to received and accepts peers of the given
    // user id, by default this process's own.
    std::unique_ptr<UrlEntry> listening(uid_t user = ::getuid())
    {
        auto entry = std::make_unique<UrlEntry>(
            path, [this](const QString& url) { received << url; }, environment().scheduler, user);
        EXPECT_TRUE(entry->listen());
        return entry;
    }

    // A second start handing over a URL: it blocks until answered, so it runs beside the
    // event loop that serves the entry.
    bool send(const QString& url, uid_t user = ::getuid())
    {
        // sendToRunningClient blocks until the entry answers, and the entry is served by this
        // thread's event loop. The send therefore runs on its own thread while waitFor polls the
        // future with a zero timeout.
        auto sent = std::async(std::launch::async, [this, url, user] {
            return UrlEntry::sendToRunningClient(path, url, user);
        });
        EXPECT_TRUE(waitFor([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return sent.get();
    }

    // Any local program: a raw connection on the main thread.
    std::unique_ptr<QLocalSocket> connectRaw()
    {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(path);
        // Fails the test if the connection does not complete within waitFor's limit; the socket is
        // returned in any case.
        EXPECT_TRUE(waitFor([&] { return socket->state() == QLocalSocket::ConnectedState; }));
        return socket;
    }
    bool closedByTheEntry(QLocalSocket& socket)
    {
        // True when the entry drops the connection before waitFor gives up.
        return waitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; });
    }

    QString path;
    QStringList received;
};

// A running entry receives each URL that a send hands over, in the order sent, and the send
// answers true.
TEST_F(UrlEntrySocketTest, ASecondStartHandsItsUrlToTheRunningClient)
{
    auto entry = listening();
    const QString paid = LinkUrls::alipayResultUrl("QLLRVKT", {{"resultStatus", "9000"}, {"memo", "支付成功"}});
    EXPECT_TRUE(send(paid));
    EXPECT_TRUE(send("wxd930ea5d5a258f4f://pay/?ret=0"));
    EXPECT_EQ(received, (QStringList{paid, "wxd930ea5d5a258f4f://pay/?ret=0"}));

    // What cannot be one line of a URL is not sent at all.
    EXPECT_FALSE(send("QLLRVKT://safepay/?a\nb"));
    // The limits are checked on the sending side too. A line break inside the URL, or a length of
    // kLongestUrl + 1, makes send answer false, and the drain confirms nothing arrived.
    EXPECT_FALSE(send(QString(UrlEntry::kLongestUrl + 1, 'u')));
    drain();
    EXPECT_EQ(received.size(), 2);

    // No client: nothing takes it, and the second start goes on to open a window of its own.
    entry.reset();
    // With the entry gone no one answers, so send answers false.
    EXPECT_FALSE(send("wxd930ea5d5a258f4f://pay/?ret=0"));
}

// socketPath uses XDG_RUNTIME_DIR only when it names an existing, absolute, non-link folder
// private to this user. Every other case falls back to "quillora-url" in the data directory.
TEST_F(UrlEntrySocketTest, TheSocketIsInAFolderOnlyThisUserCanEnter)
{
    // Saved so the process environment can be restored for later tests; isNull below tells an
    // unset variable from an empty one.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir runtime;
    const QString own = runtime.filePath("own");
    const QString open = runtime.filePath("open");
    ASSERT_TRUE(QDir().mkdir(own) && QDir().mkdir(open));
    ::chmod(QFile::encodeName(own).constData(), 0700);
    ::chmod(QFile::encodeName(open).constData(), 0755);
    // A link to the private folder, to show that a link is refused even though its target would
    // pass.
    ASSERT_TRUE(QFile::link(own, runtime.filePath("link")));

    struct Case {
        const char* name;
        QString runtimeDir;  // empty: not set
        QString expected;
    };
    const QString inData = dataDir() + "/quillora-url";
    const Case cases[] = {
        {"the runtime folder", own, own + "/quillora-url"},
        {"no runtime folder", {}, inData},
        {"a runtime folder others can enter", open, inData},
        {"a link to a runtime folder", runtime.filePath("link"), inData},
        {"a runtime folder that is not there", runtime.filePath("gone"), inData},
        {"a relative runtime folder", "run/user", inData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.runtimeDir.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.runtimeDir));
        EXPECT_EQ(UrlEntry::socketPath(dataDir()), c.expected);
    }
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);

    // The data directory is such a folder.
    EXPECT_TRUE(UrlEntry::isPrivateFolder(dataDir()));
    // The same folder judged for another user id is not private.
    EXPECT_FALSE(UrlEntry::isPrivateFolder(dataDir(), ::getuid() + 1)) << "another user's folder";
}

// An entry takes exactly one newline-ended line of at most kLongestUrl bytes and answers "ok\n".
// Anything longer makes it close the connection without an answer and without passing anything on.
TEST_F(UrlEntrySocketTest, MoreThanAUrlIsCutOffUnheard)
{
    auto entry = listening();
    // The longest URL taken, and one byte more.
    const QByteArray longest = "QLLRVKT://safepay/?" + QByteArray(UrlEntry::kLongestUrl - 19, 'a');
    ASSERT_EQ(longest.size(), UrlEntry::kLongestUrl);
    auto socket = connectRaw();
    socket->write(longest + '\n');
    ASSERT_TRUE(waitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].toUtf8(), longest);
    ASSERT_TRUE(waitFor([&] { return socket->canReadLine(); }));
    EXPECT_EQ(socket->readLine(), "ok\n");

    // Two floods: one byte over the limit with a line end, and 1 MiB over with none. Both must be
    // cut off before any line is taken.
    for (const QByteArray& tooLong : {longest + "a\n", longest + QByteArray(1024 * 1024, 'a')}) {
        auto flood = connectRaw();
        flood->write(tooLong);
        EXPECT_TRUE(closedByTheEntry(*flood));
        EXPECT_EQ(flood->readAll(), "") << "no answer";
    }
    drain();
    EXPECT_EQ(received.size(), 1);
}

// A connection that sends part of a line, and one that sends nothing, stay open until kIdleSeconds
// pass, and neither hands anything over.
TEST_F(UrlEntrySocketTest, InputWithoutALineEndIsNeverTakenAndAnIdleConnectionIsClosed)
{
    auto entry = listening();
    auto waiting = connectRaw();
    waiting->write("QLLRVKT://safepay/?%7B%22resultStatus%22%3A%229000%22%7D");
    auto silent = connectRaw();
    drain();
    // Half a second short of the limit; the next advance of 1.0 puts both connections half a
    // second past it.
    scheduler().advance(UrlEntry::kIdleSeconds - 0.5);
    drain();
    EXPECT_EQ(waiting->state(), QLocalSocket::ConnectedState) << "still within its time";
    EXPECT_EQ(silent->state(), QLocalSocket::ConnectedState);

    scheduler().advance(1.0);
    EXPECT_TRUE(closedByTheEntry(*waiting));
    EXPECT_TRUE(closedByTheEntry(*silent));

    // A client that leaves without ending its line hands nothing over either.
    auto leaving = connectRaw();
    leaving->write("QLLRVKT://safepay/?x");
    leaving->flush();
    leaving->disconnectFromServer();
    drain();
    EXPECT_TRUE(received.isEmpty());

    // The entry still serves the next one, and an answered connection is no idle one.
    EXPECT_TRUE(send("wxd930ea5d5a258f4f://pay/?ret=-2"));
    // After the answered send, advancing twice the idle limit must leave received with that single
    // URL.
    scheduler().advance(UrlEntry::kIdleSeconds * 2);
    drain();
    EXPECT_EQ(received, QStringList{"wxd930ea5d5a258f4f://pay/?ret=-2"});
}

// While one entry listens on the path, a second entry's listen fails and URLs still go to the
// first. Once the first is gone, the second can listen on the same path.
TEST_F(UrlEntrySocketTest, ASecondListenerLeavesTheFirstInPlace)
{
    auto first = listening();
    QStringList second;
    UrlEntry other(path, [&](const QString& url) { second << url; }, environment().scheduler);
    EXPECT_FALSE(other.listen());
    EXPECT_FALSE(other.isListening());
    EXPECT_TRUE(send("wxd930ea5d5a258f4f://pay/?ret=0"));
    EXPECT_EQ(received, QStringList{"wxd930ea5d5a258f4f://pay/?ret=0"});
    EXPECT_TRUE(second.isEmpty());

    // Once the first has gone, a file left where its socket was is no obstacle.
    first.reset();
    QFile stale(path);
    // The first entry may or may not leave its socket file behind, so a plain file is put there
    // only when the path is free; either way listen must replace it.
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
    }
    EXPECT_TRUE(other.listen());
    EXPECT_TRUE(send("wxd930ea5d5a258f4f://pay/?ret=-2"));
    EXPECT_EQ(second, QStringList{"wxd930ea5d5a258f4f://pay/?ret=-2"});
}

// Each end checks the user id of the other. An entry expecting another user closes this user's
// connections unanswered, and a sender expecting another user sends nothing.
TEST_F(UrlEntrySocketTest, BothEndsTalkOnlyToThisUser)
{
    // An entry that expects another user refuses this user's connections unheard.
    {
        auto stranger = listening(::getuid() + 1);
        auto socket = connectRaw();
        socket->write("wxd930ea5d5a258f4f://pay/?ret=0\n");
        EXPECT_TRUE(closedByTheEntry(*socket));
        EXPECT_EQ(socket->readAll(), "");
        EXPECT_FALSE(send("wxd930ea5d5a258f4f://pay/?ret=0"));
    }
    drain();
    EXPECT_TRUE(received.isEmpty());

    // A second start that finds another user's process behind the socket sends nothing to it.
    auto entry = listening();
    // The entry here belongs to this user, so a sender expecting uid + 1 must send nothing and
    // answer false; the same URL then goes through with the default user.
    EXPECT_FALSE(send("wxd930ea5d5a258f4f://pay/?ret=0", ::getuid() + 1));
    drain();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(send("wxd930ea5d5a258f4f://pay/?ret=0"));
    EXPECT_EQ(received.size(), 1);
}
