/*
 * Tests signing in through LoginViewController against the server at the stored "IP" base URL. It
 * checks which user fields are stored or cleared, the two-second toasts on failure, and the
 * server-time offset file written from the timestamp answer. It also checks that the timestamp
 * request waits for the request gate, and how Session reacts to an expired session. Each test
 * opens the sign-in stack with showSignIn and sends the form with typeAndSend.
 */
#include "AppFlowTest.h"

#include "accounts/LoginViewController.h"
#include "platform/core/Environment.h"
#include "platform/core/PlistFile.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RequestGate.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainViewController.h"
#include "shell/ServerTimeOffset.h"
#include "shell/Session.h"

#include "support/LookAt.h"
#include "support/WithStoredIp.h"

#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>

// Signing in on the base URL stored under "IP" (server()); the configured default base URL
// leads to a second server, where nothing of the sign-in may go.
class SignInTest : public WithStoredIp<AppFlowTest> {
protected:
    // Makes the sign-in stack the root and settles the UI before handing back its top controller.
    std::shared_ptr<LoginViewController> showSignIn()
    {
        Session::showSignInStack();
        auto stack = std::dynamic_pointer_cast<NavigationController>(window().rootViewController());
        auto login = std::dynamic_pointer_cast<LoginViewController>(stack->topViewController());
        driver().settle();
        return login;
    }

    // Fills the two fields directly and then taps the confirm button by its text, so the
    // controller's own send path runs.
    void typeAndSend(const std::shared_ptr<LoginViewController>& login, const QString& phone, const QString& password)
    {
        login->phoneT()->setText(phone);
        login->passwordT()->setText(password);
        ASSERT_TRUE(driver().tapText("确认登录"));
    }

    // Has no "school_id", so the test can check that a field missing from the answer stays absent.
    const QJsonObject accepted{
        {"status", "true"}, {"msg", "登录成功"}, {"token", "tok-9"},
        {"data", QJsonObject{{"id", 1001}, {"nickname", "青木"}, {"username", "13800000000"},
                             {"home_address", "上海"}}}};
};

TEST_F(SignInTest, AcceptedSignInStoresTheUserAndInstallsTheTabs)
{
    server().answerJson(path("v3/vkt/login"), accepted);
    auto login = showSignIn();
    EXPECT_EQ(driver().navigationBarTitle(), "登录");
    lookAt(driver(), "loaded");
    typeAndSend(login, "13800000000", "p@ss w&rd");

    ASSERT_TRUE(waitForRoot<MainViewController>());
    driver().settle();
    lookAt(driver(), "signed in");
    const auto request = *server().lastRequest(path("v3/vkt/login"));
    EXPECT_EQ(request.queryValue("username"), "13800000000");
    EXPECT_EQ(request.queryValue("password"), "p@ss w&rd");
    // A manual sign-in sends no "token" query, unlike the automatic one at launch.
    EXPECT_FALSE(request.hasQuery("token"));
    EXPECT_TRUE(request.signatureValid);

    EXPECT_EQ(env::defaults().string("KTOKEN"), "tok-9");
    EXPECT_EQ(env::defaults().integer("user_id"), 1001);
    EXPECT_EQ(env::defaults().string("nickname"), QString::fromUtf8("青木"));
    EXPECT_EQ(env::defaults().string("username"), "13800000000");
    EXPECT_EQ(env::defaults().string("home_address"), QString::fromUtf8("上海"));
    // Missing in the answer: left absent. The password is never kept.
    EXPECT_FALSE(env::defaults().contains("school_id"));
    EXPECT_FALSE(env::defaults().contains("password"));
    // Reads the defaults file on disk to make sure the password never reached it.
    QFile file(env::defaults().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("p@ss"));
}

TEST_F(SignInTest, NothingOfTheAccountSignedInBeforeStaysBehind)
{
    // Another account's values, as a sign-in of that account left them.
    const QMap<QString, QVariant> before{
        {"KTOKEN", "tok-A"}, {"nickname", "甲公司"}, {"username", "13900000000"},
        {"user_id", 7}, {"school_id", 12}, {"home_address", "北京"},
    };
    struct Case {
        const char* name;
        QJsonObject answer;
        // Values are compared as strings, so user_id 8 is written as "8".
        QMap<QString, QString> after;  // the keys not named here are absent
    };
    // Missing fields clear the old values, and null fields clear them too. For example, a null
    // "token" leaves "KTOKEN" absent. Only the status leaves every key absent.
    const Case cases[] = {
        {"fields missing",
         {{"status", "true"}, {"token", "tok-B"},
          {"data", QJsonObject{{"id", 8}, {"nickname", "乙公司"}, {"username", "13800000000"}}}},
         {{"KTOKEN", "tok-B"}, {"nickname", "乙公司"}, {"username", "13800000000"}, {"user_id", "8"}}},
        {"fields null",
         {{"status", "true"}, {"token", QJsonValue()},
          {"data", QJsonObject{{"id", 8}, {"nickname", QJsonValue()}, {"username", "13800000000"},
                               {"school_id", QJsonValue()}, {"home_address", "上海"}}}},
         {{"username", "13800000000"}, {"user_id", "8"}, {"home_address", "上海"}}},
        {"nothing but the status", {{"status", "true"}}, {}},
    };
    const QStringList keys{"KTOKEN", "nickname", "username", "user_id", "school_id", "home_address"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto it = before.begin(); it != before.end(); ++it)
            env::defaults().set(it.key(), it.value());
        server().answerJson(path("v3/vkt/login"), c.answer);
        auto login = showSignIn();
        typeAndSend(login, "13800000000", "secret-B");
        ASSERT_TRUE(waitForRoot<MainViewController>());
        for (const QString& key : keys) {
            EXPECT_EQ(env::defaults().contains(key), c.after.contains(key)) << key.toStdString();
            EXPECT_EQ(env::defaults().string(key), c.after.value(key)) << key.toStdString();
        }
        // What a restart reads is the same.
        env::defaults().reload();
        EXPECT_EQ(env::defaults().contains("KTOKEN"), c.after.contains("KTOKEN"));
    }
}

TEST_F(SignInTest, RefusalAndNetworkFailureShowTwoSecondToasts)
{
    struct Case {
        FakeResponse answer;
        const char* toast;
    };
    const Case cases[] = {
        {FakeResponse::json({{"status", "false"}, {"msg", "账号或密码错误"}}), "账号或密码错误"},
        {FakeResponse::dropped(), "网络请求超时"},
    };
    auto login = showSignIn();
    for (const auto& c : cases) {
        server().answer(path("v3/vkt/login"), c.answer);
        // Empty fields are still sent, and the toast comes from the answer alone.
        typeAndSend(login, "", "");
        ASSERT_TRUE(driver().waitFor([&] { return !driver().toastTexts().isEmpty(); })) << c.toast;
        EXPECT_EQ(driver().toastTexts(), QStringList{QString::fromUtf8(c.toast)});
        lookAt(driver(), QString::fromUtf8(c.toast));
        // The toast is still shown at 1.9 seconds and gone after 2.1, which brackets a two-second
        // display.
        scheduler().advance(1.9);
        EXPECT_FALSE(driver().toastTexts().isEmpty());
        scheduler().advance(0.2);
        driver().settle();
        EXPECT_TRUE(driver().toastTexts().isEmpty());
        // The screen stays as it was, fields and all.
        EXPECT_EQ(window().rootViewController(), login->navigationController());
    }
    // Neither failure stored a token.
    EXPECT_FALSE(env::defaults().contains("KTOKEN"));
}

TEST_F(SignInTest, ServerTimeSetsTheOffsetFile)
{
    struct Case {
        QJsonValue timestamp;
        const char* stored;  // nullptr: the file is left as it was
    };
    const double now = 1700000000.4;  // the phone's clock, rounded to 1700000000
    // The stored value is the server timestamp minus the rounded local time, followed by 'd':
    // 1700000012 − 1700000000 gives "12d" and zero gives "d". A numeric string is accepted. A
    // missing timestamp, text, or a fraction leaves the file unchanged.
    const Case cases[] = {
        {1700000012, "12d"}, {1699999997, "-3d"}, {1700000000, "d"}, {"1700000005", "5d"},
        {QJsonValue(), nullptr}, {"soon", nullptr}, {1700000000.5, nullptr},
    };
    const auto stored = [] {
        return PlistFile::readDictionary(ServerTimeOffset::filePath())->value("serverTimeMinusLocalTime").toString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timestamp.toVariant().toString().toStdString());
        // Writes 77 first, so that the cases which store nothing can be told apart by "77d".
        ServerTimeOffset::write(77);
        clock().set(now);
        // The status is "false", yet the timestamp is still used.
        QJsonObject answer{{"status", "false"}};
        if (!c.timestamp.isNull())
            answer.insert("timestamp", c.timestamp);
        server().answerJson(path("v3/vkt/index/get_timestamp"), answer);
        const int before = server().requestCount(path("v3/vkt/index/get_timestamp"));
        auto login = showSignIn();
        ASSERT_TRUE(waitFor([&] { return requestLog().handled(path("v3/vkt/index/get_timestamp")) == before + 1; }));
        drain();
        if (c.stored) {
            EXPECT_EQ(stored(), QString::fromUtf8(c.stored));
        }
        // Opening the sign-in screen sends exactly one timestamp request.
        EXPECT_EQ(server().requestCount(path("v3/vkt/index/get_timestamp")), before + 1);
        const auto request = *server().lastRequest(path("v3/vkt/index/get_timestamp"));
        EXPECT_TRUE(request.rawQuery.isEmpty()) << "the server time is asked without parameters";
        if (!c.stored) {
            EXPECT_EQ(stored(), "77d");
        }
    }
}

TEST_F(SignInTest, TheServerTimeWaitsForTheApiAddressAndGoesToTheBaseUrlStoredThen)
{
    // At start-up the stored base URL may still be the one of the last run while the API host
    // is looked up.
    env::defaults().set("IP", "https://stale.invalid/index.php/");
    // Closes the gate as an address lookup would, until release().
    auto lookup = env::http().gate().hold();
    const int before = server().requestCount(path("v3/vkt/index/get_timestamp"));
    auto login = showSignIn();
    drain();
    EXPECT_EQ(requestLog().started(path("v3/vkt/index/get_timestamp")), 0) << "sent before the address was known";

    // The base URL is read when the request is sent, so the address set before release() is used,
    // not the stale one.
    env::defaults().set("IP", baseUrl());
    lookup->release();
    ASSERT_TRUE(waitFor([&] { return server().requestCount(path("v3/vkt/index/get_timestamp")) == before + 1; }));
}

TEST_F(SignInTest, SessionExpiryReactionTable)
{
    struct Case {
        const char* answer;
        bool expired;
    };
    // An "is_login" of 0, "0", missing or null counts as expired and shows the sign-in stack. An
    // "is_login" of 1 or "1" keeps the tabs.
    const Case cases[] = {
        {R"({"is_login":0})", true}, {R"({"is_login":"0"})", true}, {R"({})", true}, {R"({"is_login":null})", true},
        {R"({"is_login":1})", false}, {R"({"is_login":"1"})", false},
    };
    for (const auto& c : cases) {
        env::defaults().set("KTOKEN", "tok-kept");
        Session::showTabBar();
        auto tabs = window().rootViewController();
        EXPECT_EQ(Session::reactToExpiry(QJsonDocument::fromJson(c.answer).object()), c.expired) << c.answer;
        if (c.expired) {
            auto stack = std::dynamic_pointer_cast<NavigationController>(window().rootViewController());
            ASSERT_TRUE(stack) << c.answer;
            EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(stack->topViewController()));
        } else {
            EXPECT_EQ(window().rootViewController(), tabs) << c.answer;
        }
        // Either way the token is kept and no toast appears.
        EXPECT_EQ(env::defaults().string("KTOKEN"), "tok-kept");
        EXPECT_TRUE(driver().toastTexts().isEmpty());
    }
    // Signing out stores an empty "KTOKEN" rather than removing the key.
    Session::enterSignedOutState();
    EXPECT_EQ(env::defaults().string("KTOKEN"), "");
    EXPECT_TRUE(env::defaults().contains("KTOKEN"));
}
