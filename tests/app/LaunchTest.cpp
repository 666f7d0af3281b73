/*
 * Tests the application's start-up through AppDelegate, which runs its launch steps in a fixed
 * order. It resolves the API host through an injected resolver and stores the resulting base URL
 * under "IP", and a request gate holds requests back until that lookup is done. Location and
 * geocoding answers are written to the defaults, and the first screen is chosen from the stored
 * "KTOKEN". SetUp points the settings at kHost and the test server, and launch() builds a delegate
 * whose resolver records every host it is asked for.
 */
#include "AppFlowTest.h"

#include "accounts/LoginViewController.h"
#include "platform/core/Environment.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RequestGate.h"
#include "platform/ui/NavigationController.h"
#include "shell/AdvertisementViewController.h"
#include "shell/AppDelegate.h"
#include "shell/MainViewController.h"

using Status = LocationManager::AuthorizationStatus;

// The API host has a name of its own that only the start-up resolution can turn into an
// address; the certificate is issued for that name alone.
class LaunchTest : public AppFlowTest {
protected:
    // The same name goes into the settings, the default base URL and the server certificate. Only
    // the resolver's answer turns it into a reachable address.
    static constexpr const char* kHost = "api.quillora.test";

    // The server presents a certificate for kHost alone, so requests sent to a resolved address
    // still have to be checked against this name.
    TestCertificates::Identity serverIdentity() const override { return TestCertificates::leaf(kHost); }

    void SetUp() override
    {
        // Runs first so that settings() and server() exist before values are written into them.
        AppFlowTest::SetUp();
        settings().setValue("api/host", kHost);
        settings().setValue("api/default_base_url",
                            QString("https://%1:%2/index.php/").arg(kHost).arg(server().port()));
        useHttpClient(kHost);
        // Signatures are checked against the address form of the URL, which is what requests carry
        // once the host resolves to 127.0.0.1.
        server().setSigningBase(server().addressUrl());
    }

    std::unique_ptr<AppDelegate> launch(QStringList addresses = {"127.0.0.1", "10.9.8.7", "10.9.8.6"})
    {
        auto delegate = std::make_unique<AppDelegate>(&window(), [this, addresses](const QString& host) {
            asked << host;
            return addresses;
        });
        EXPECT_TRUE(delegate->didFinishLaunchingWithOptions());
        return delegate;
    }

    // Hosts handed to the resolver, in call order. The stale-address test clears it before each
    // launch.
    QStringList asked;
};

TEST_F(LaunchTest, StepsRunInOrderAndTheFirstAddressBecomesTheBaseUrl)
{
    location->requestAnswer = Status::AuthorizedWhenInUse;
    geocoder->names = {"徐汇区", "漕河泾开发区"};
    auto delegate = launch();

    // The order is part of the contract: the address lookup is started before any other step.
    EXPECT_EQ(delegate->launchSteps(), (QStringList{"changeIP", "GetLocation", "registerWeChat",
                                                    "startCrashReporting", "startAnalytics", "chooseFirstScreen"}));
    // "IP" is written asynchronously after the lookup, so the test waits for it rather than
    // reading it at once.
    ASSERT_TRUE(waitFor([&] { return env::defaults().contains("IP"); }));
    // The resolver is asked exactly once, and only for kHost.
    EXPECT_EQ(asked, QStringList{kHost});
    EXPECT_EQ(env::defaults().string("IP"), QString("https://127.0.0.1:%1/index.php/").arg(server().port()));
    EXPECT_TRUE(weChat->isRegistered());
    EXPECT_TRUE(crash->isStarted());
    EXPECT_TRUE(analytics->isStarted());
    EXPECT_EQ(analytics->channelId(), "");

    // Location: both authorizations asked, updates start once one arrives, the last position
    // of a batch is kept, and the last place of the geocoding answer stays.
    EXPECT_EQ(location->alwaysRequests, 1);
    EXPECT_EQ(location->whenInUseRequests, 1);
    // Updates are filtered by a distance of 100, as set during launch.
    EXPECT_DOUBLE_EQ(location->distanceFilter(), 100);
    ASSERT_TRUE(waitFor([&] { return location->starts > 0; }));
    // Two positions arrive in one batch. Only the last one, (31.2304, 121.4737), is stored,
    // formatted with six decimals as "31.230400" and "121.473700".
    location->sendLocations({{1.0, 2.0}, {31.2304, 121.4737}});
    ASSERT_TRUE(waitFor([&] { return env::defaults().contains("address"); }));
    EXPECT_EQ(env::defaults().string("latitude"), "31.230400");
    EXPECT_EQ(env::defaults().string("longitude"), "121.473700");
    // The geocoder answered two names, and the stored address is the last of them.
    EXPECT_EQ(env::defaults().string("address"), QString::fromUtf8("漕河泾开发区"));
    ASSERT_EQ(geocoder->asked.size(), 1);
    // Geocoding runs once per batch, on the batch's last position only.
    EXPECT_DOUBLE_EQ(geocoder->asked[0].first, 31.2304);
}

TEST_F(LaunchTest, LocationRefusedOrGeocodingFailedChangesNothing)
{
    // A value from an earlier run that must survive both failures.
    env::defaults().set("address", "旧地址");
    location->requestAnswer = Status::Denied;
    geocoder->errorText = "no network";
    auto delegate = launch();
    // Lets the queued launch work finish, so that `starts == 0` means updates were never started
    // rather than not yet started.
    drain();
    EXPECT_EQ(location->starts, 0);
    // Positions pushed despite the refusal, together with the geocoder error, must still not touch
    // the stored address.
    location->sendLocations({{31.0, 121.0}});
    drain();
    EXPECT_EQ(env::defaults().string("address"), QString::fromUtf8("旧地址"));
}

TEST_F(LaunchTest, NothingResolvedKeepsTheDefaultBaseUrl)
{
    // An empty address list: "IP" still gets written, with the configured default URL unchanged.
    auto delegate = launch({});
    ASSERT_TRUE(waitFor([&] { return env::defaults().contains("IP"); }));
    EXPECT_EQ(env::defaults().string("IP"), settings().string("api/default_base_url"));
}

TEST_F(LaunchTest, TheFirstScreenShowsWhileTheAddressIsLookedUpAndRequestsWaitForIt)
{
    // An address stored by an earlier run, no longer the server's.
    env::defaults().set("IP", "https://10.1.1.1:9/index.php/");
    // Runs once without a token and once with one. The stale "IP" is put back at the end of each
    // pass.
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn);
        // An empty string counts as signed out, the same as a missing key.
        env::defaults().set("KTOKEN", signedIn ? "tok-42" : "");
        server().answerJson(path("v3/vkt/login"), {{"status", "true"}});
        asked.clear();
        auto delegate = launch();
        // The launch has not waited for the lookup: the first screen is up, the requests wait.
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_FALSE(env::http().gate().isOpen());
        EXPECT_TRUE(window().rootViewController());

        // The gate opens only once the lookup has stored the new base URL.
        ASSERT_TRUE(waitFor([&] { return env::http().gate().isOpen(); }));
        EXPECT_EQ(env::defaults().string("IP"), QString("https://127.0.0.1:%1/index.php/").arg(server().port()));
        if (signedIn) {
            // The launch picture's sign-in went out on the address found, not the stale one.
            ASSERT_TRUE(waitForRoot<MainViewController>());
            // The host part of the Host header, taken before ':', shows which address the request
            // actually used.
            EXPECT_EQ(server().lastRequest(path("v3/vkt/login"))->header("Host").section(':', 0, 0), "127.0.0.1");
        }
        env::defaults().set("IP", "https://10.1.1.1:9/index.php/");
    }
}

// The resolver advances the fake clock by 60 inside its own call. The lookup's timeout therefore
// fires first, opens the gate and keeps the default base URL. The late answer then still replaces
// "IP" for later requests.
TEST_F(LaunchTest, ALookupThatOutlastsItsTimeOutsNoLongerHoldsTheRequests)
{
    std::optional<QString> ipWhenAnswered;
    bool openWhenAnswered = false;
    AppDelegate delegate(&window(), [&](const QString&) {
        scheduler().advance(60);  // the answer comes a minute late
        ipWhenAnswered = env::defaults().string("IP");
        openWhenAnswered = env::http().gate().isOpen();
        return QStringList{"127.0.0.1"};
    });
    // Built directly rather than through launch() so that the resolver can advance the scheduler;
    // its return value is not checked here.
    delegate.didFinishLaunchingWithOptions();
    ASSERT_TRUE(waitFor([&] { return ipWhenAnswered.has_value(); }));
    EXPECT_TRUE(openWhenAnswered);
    EXPECT_EQ(*ipWhenAnswered, settings().string("api/default_base_url"));
    // The late answer still serves the requests made from then on.
    ASSERT_TRUE(waitFor([&] { return env::defaults().string("IP").contains("127.0.0.1"); }));
}

TEST_F(LaunchTest, WithoutATokenTheSignInStackComesFirst)
{
    // An invalid QVariant leaves "KTOKEN" unset, and an empty QString stores an empty value. Both
    // must lead to the sign-in stack.
    for (const QVariant& token : {QVariant(), QVariant(QString())}) {
        if (token.isValid())
            env::defaults().set("KTOKEN", token);
        auto delegate = launch();
        auto stack = std::dynamic_pointer_cast<NavigationController>(window().rootViewController());
        ASSERT_TRUE(stack);
        EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(stack->topViewController()));
        // Once drained, the gate is open. A zero count for the sign-in path then shows that no
        // automatic sign-in was made, rather than one still waiting at the gate.
        drain();
        // Requests made at launch wait for the address: only once it is known would one show.
        ASSERT_TRUE(env::http().gate().isOpen());
        EXPECT_EQ(requestLog().started(path("v3/vkt/login")), 0);
    }
}

TEST_F(LaunchTest, StoredTokenSignsInOverTheAddressAndInstallsTheTabs)
{
    env::defaults().set("KTOKEN", "tok-42");
    env::defaults().set("nickname", "旧名字");
    server().answerJson(path("v3/vkt/login"), {{"status", "true"}, {"token", "new"}, {"data", QJsonObject{{"nickname", "x"}}}});
    auto delegate = launch();
    // With a token, the advertisement screen is the root first, and the tab bar replaces it after
    // the sign-in answer.
    EXPECT_TRUE(std::dynamic_pointer_cast<AdvertisementViewController>(window().rootViewController()));
    driver().settle();
    driver().shot("launch");
    EXPECT_EQ(driver().cutTexts(), QStringList{});

    auto main = waitForRoot<MainViewController>();
    ASSERT_TRUE(main);
    const auto login = server().lastRequest(path("v3/vkt/login"));
    ASSERT_TRUE(login);
    // The stored token goes out as the "token" query value, signed, over the resolved address.
    EXPECT_EQ(login->queryValue("token"), "tok-42");
    EXPECT_TRUE(login->signatureValid);
    EXPECT_EQ(login->header("Host").section(':', 0, 0), "127.0.0.1");

    // Four stacks in the list's order, the first selected.
    ASSERT_EQ(main->viewControllers().size(), 4u);
    QStringList titles;
    for (const auto& tab : main->viewControllers()) {
        auto stack = std::dynamic_pointer_cast<NavigationController>(tab);
        ASSERT_TRUE(stack);
        titles << stack->viewControllers().front()->tabBarItem().title;
    }
    EXPECT_EQ(titles, (QStringList{"首页", "任务管理", "消息", "企业中心"}));
    EXPECT_EQ(main->selectedIndex(), 0);
    driver().settle();
    driver().shot("tabs");
    EXPECT_EQ(driver().cutTexts(), QStringList{});
    // Nothing of the answer is kept.
    EXPECT_EQ(env::defaults().string("KTOKEN"), "tok-42");
    EXPECT_EQ(env::defaults().string("nickname"), QString::fromUtf8("旧名字"));
}

TEST_F(LaunchTest, RefusedOrFailedAutomaticSignInFallsBackQuietly)
{
    // A refusal carrying a message and a dropped connection: both must end silently on the sign-in
    // stack.
    const FakeResponse answers[] = {
        FakeResponse::json({{"status", "false"}, {"msg", "登录已过期"}}),
        FakeResponse::dropped(),
    };
    for (const auto& answer : answers) {
        // Reset on each pass so that the check at the end covers that pass's answer only.
        env::defaults().set("KTOKEN", "tok-old");
        server().answer(path("v3/vkt/login"), answer);
        auto delegate = launch();
        auto stack = waitForRoot<NavigationController>();
        ASSERT_TRUE(stack);
        EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(stack->topViewController()));
        // The refusal's message is not shown as a toast.
        EXPECT_TRUE(driver().toastTexts().isEmpty());
        EXPECT_EQ(env::defaults().string("KTOKEN"), "tok-old");
    }
}
