/*
 * Walks every listed screen, once per seed, against a local hostile stub and looks for faults. The
 * fixture points the client's API, picture and certificate settings at the stub, counts requests
 * in flight through the HTTP client's trace hook, routes background work through a WalkScheduler,
 * and puts fakes in place of device and payment services. Each walk opens a screen the way its
 * WalkedScreen entry says, lets ScreenWalker type and tap on it, and then leaves. It then checks
 * that the screen was released and that the walk stayed under the widget, busy-time and unanswered
 * limits. A second test scans the headers under src/, so that every screen class is either walked
 * or named as walked elsewhere.
 */
#include "ScreenWalker.h"
#include "WalkScheduler.h"
#include "WalkedScreens.h"

#include "StubApi.h"
#include "app/ScreenCatalog.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/links/Analytics.h"
#include "platform/links/CrashReporter.h"
#include "platform/links/LinkUrls.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/BaseviewController.h"
#include "shell/MainViewController.h"
#include "shell/Session.h"
#include "support/AppTest.h"
#include "support/FakeAlipayLink.h"
#include "support/FakeCameraPermission.h"
#include "support/FakeCameraPicker.h"
#include "support/FakeGeocoder.h"
#include "support/FakeLocationManager.h"
#include "support/FakePhotoAlbum.h"
#include "support/FakePhotoPicker.h"
#include "support/FakeReachability.h"
#include "support/FakeWeChatLink.h"
#include "support/LocalStub.h"
#include "support/TestCertificates.h"
#include "support/WithWindow.h"
#include "wallet/MerchantSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <memory>
#include <tuple>

namespace {

// The seeds every screen is walked with: each gives the stub's answers another mix.
constexpr quint64 kSeeds[] = {1, 2, 3, 4};
// Taps on one screen.
constexpr int kTaps = 12;

// The most widgets a window may hold: the busiest screens make a few hundred; a screen that
// makes views per item of a list of 10,000 makes tens of thousands and freezes while it does.
constexpr int kMostWidgets = 2000;
// The longest the event loop may be busy in one go before the screen counts as hung: well
// above what the slowest honest step takes on a loaded machine (decoding the largest picture
// the loader allows); the sanitizer build runs a few times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kHangSeconds = 40.0;
#else
constexpr double kHangSeconds = 10.0;
#endif

using Walk = std::tuple<std::string, quint64>;

// Every screen, opened as a person opens it, signed in where it needs a session, against the
// hostile stub: its requests answered, what it offers tapped, then left. Nothing may crash (the
// sanitizer build turns any memory or undefined-behaviour fault into one), freeze, or keep the
// screen alive once it has left and its answers are in.
class HostileWalkTest : public WithWindow<AppTest>, public ::testing::WithParamInterface<Walk> {
protected:
    // Appends the merchant's setting values to those of the windowed base fixture.
    QList<QPair<QString, QString>> initialSettings() const override
    {
        return WithWindow<AppTest>::initialSettings() + MerchantSettings::values();
    }

    void SetUp() override
    {
        WithWindow<AppTest>::SetUp();
        // Starts the stub with this walk's seed in a temporary folder; if it fails to start,
        // ASSERT_TRUE ends SetUp and the test body does not run.
        m_stub = startLocalStub(tempPath("stub"), std::get<1>(GetParam()));
        ASSERT_TRUE(m_stub);
        // The API goes to the stub's HTTPS port, while pictures, the alternate picture host and
        // uploads all go to its store port.
        settings().setValue("api/default_base_url", QString("https://localhost:%1/index.php/").arg(m_stub->apiPort()));
        const QString store = QString("localhost:%1").arg(m_stub->storePort());
        settings().setValue("pictures/host", store);
        settings().setValue("pictures/alternate_host", store);
        settings().setValue("pictures/upload_url", QString("http://%1/upload").arg(store));
        // The bundle written here is put in the settings and is also handed to HttpClient below,
        // so both use the same file.
        const QString bundle = tempPath("ca.pem");
        ASSERT_TRUE(TestCertificates::writeCaBundle(bundle));
        settings().setValue("api/ca_bundle", bundle);

        HttpClient::Options options{"localhost", bundle};
        // Wraps every request's result handler. The counter goes up when the request starts and
        // down only after the original handler has run, so work that the handler starts is already
        // counted before this request stops being counted. The shared counter is captured by value
        // and so stays alive with the client.
        options.trace = [inFlight = m_inFlight](const QByteArray&, const QString&, HttpClient::ResultHandler done) {
            ++*inFlight;
            return HttpClient::ResultHandler([inFlight, done = std::move(done)](const HttpResult& result) {
                if (done)
                    done(result);
                --*inFlight;
            });
        };
        environment().http = std::make_shared<HttpClient>(std::move(options));
        // Wraps the base fixture's scheduler, cast to VirtualScheduler (null if it is another
        // kind), and then replaces it, so that inFlight can count background work.
        m_walkScheduler = std::make_shared<WalkScheduler>(std::dynamic_pointer_cast<VirtualScheduler>(environment().scheduler));
        environment().scheduler = m_walkScheduler;
        environment().imageLoader = std::make_shared<RemoteImageLoader>(RemoteImageLoader::Options{tempPath("images")});
        environment().reachability = std::make_shared<FakeReachability>();

        // One 640x480 picture serves the camera picker and the photo picker, which always offers
        // two copies whatever most it is given.
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor("#a16dda"));
        environment().cameraPermission = std::make_shared<FakeCameraPermission>();
        environment().photoAlbum = std::make_shared<FakePhotoAlbum>();
        auto location = std::make_shared<FakeLocationManager>();
        // Asking for location permission is granted when in use, and the geocoder has one place
        // name to give.
        location->requestAnswer = LocationManager::AuthorizationStatus::AuthorizedWhenInUse;
        environment().location = location;
        auto geocoder = std::make_shared<FakeGeocoder>();
        geocoder->names = {"上海市徐汇区"};
        environment().geocoder = geocoder;
        environment().makePhotoPicker = [picture](int most) {
            return std::make_shared<FakePhotoPicker>(most, QList<QImage>{picture, picture});
        };
        environment().makeCameraPicker = [picture] { return std::make_shared<FakeCameraPicker>(picture); };
        auto weChat = std::make_shared<FakeWeChatLink>();
        // WeChat and Alipay fakes set up with the merchant's app id and scheme; leave() checks the
        // Alipay fake for a pending payment.
        weChat->registerApp(MerchantSettings::kAppId);
        environment().weChat = weChat;
        environment().alipay = std::make_shared<FakeAlipayLink>(MerchantSettings::kScheme);
        environment().crashReporter = std::make_shared<CrashReporter>();
        environment().analytics = std::make_shared<Analytics>();
        ScreenCatalog::registerAll();
    }

    // The window's root is cleared and the delegate dropped so screens let go, and queued work and
    // the walk's background work are run out. Only then are the image loader and the client
    // released and drained, before the stub stops.
    void TearDown() override
    {
        window().setRootViewController(nullptr);
        m_delegate.reset();
        drain();
        if (m_walkScheduler)
            m_walkScheduler->waitForBackground();
        drain();
        environment().imageLoader.reset();
        environment().http.reset();
        drain();
        if (m_stub)
            m_stub->stop();
        WithWindow<AppTest>::TearDown();
    }

    // Requests and background work not finished yet.
    int inFlight() const { return m_inFlight->load() + (m_walkScheduler ? m_walkScheduler->backgroundRunning() : 0); }

    // Being signed in here is only the stored token that StubApi gives for this number; signing
    // out removes it.
    static void signIn() { env::defaults().set("KTOKEN", StubApi::tokenFor("13800000000")); }
    static void signOut() { env::defaults().remove("KTOKEN"); }

    // Opens the screen as a person comes to it; null when it did not open.
    std::shared_ptr<ViewController> open(const WalkedScreen& entry)
    {
        using Opening = WalkedScreen::Opening;
        switch (entry.opening) {
        case Opening::Launch:
            signIn();
            m_delegate = std::make_unique<AppDelegate>(&window(), [](const QString&) { return QStringList{"127.0.0.1"}; });
            m_delegate->didFinishLaunchingWithOptions();
            return window().rootViewController();
        // Shows the tab bar and selects the tab whose stack starts with the entry's class; the
        // result is null if the root is not a MainViewController or no tab matches.
        case Opening::Tab: {
            signIn();
            Session::showTabBar();
            const auto tabs = std::dynamic_pointer_cast<MainViewController>(window().rootViewController());
            if (!tabs)
                return nullptr;
            for (std::size_t i = 0; i < tabs->viewControllers().size(); ++i) {
                const auto stack = std::dynamic_pointer_cast<NavigationController>(tabs->viewControllers().at(i));
                if (stack && !stack->viewControllers().empty() && entry.is(*stack->viewControllers().front())) {
                    tabs->setSelectedIndex(int(i));
                    return stack->viewControllers().front();
                }
            }
            return nullptr;
        }
        // The signed-out sign-in stack; the screen is the one on top.
        case Opening::SignIn: {
            signOut();
            Session::showSignInStack();
            const auto stack = std::dynamic_pointer_cast<NavigationController>(window().rootViewController());
            return stack ? stack->topViewController() : nullptr;
        }
        // The entry's screen pushed, animated, onto the sign-in stack while signed out.
        case Opening::PushedSignedOut: {
            signOut();
            Session::showSignInStack();
            const auto stack = std::dynamic_pointer_cast<NavigationController>(window().rootViewController());
            auto screen = entry.make();
            if (stack && screen)
                stack->pushViewController(screen, true);
            return screen;
        }
        // A plain home screen in a new navigation stack becomes the root, and the entry's screen
        // is pushed onto it or presented over it, animated.
        case Opening::Pushed:
        case Opening::Presented: {
            signIn();
            auto home = std::make_shared<BaseviewController>();
            home->setTitle("首页");
            window().setRootViewController(std::make_shared<NavigationController>(home));
            auto screen = entry.make();
            if (!screen)
                return nullptr;
            if (entry.opening == Opening::Pushed)
                home->navigationController()->pushViewController(screen, true);
            else
                home->presentViewController(screen, true);
            return screen;
        }
        }
        // Reached only for an opening outside the cases listed above.
        return nullptr;
    }

    // Leaves the screen as a person does: back from a pushed one, closed when presented; a root
    // goes with the window's next root.
    void leave(const std::shared_ptr<ViewController>& screen, ScreenWalker& walker)
    {
        // A payment sent to Alipay waits for its answer: the person comes back without paying.
        if (const auto alipay = environment().alipay; alipay && alipay->hasPendingPayment()) {
            // Ends the pending payment through a result URL built for the merchant's scheme, then
            // settles so its handling runs.
            walker.note("back from Alipay without paying");
            alipay->processOrderWithPaymentResult(
                QUrl(LinkUrls::alipayResultUrl(MerchantSettings::kScheme, {{"resultStatus", "6001"}})), {});
            walker.settle();
        }
        // A tap may already have taken the screen out of the window; then there is nothing left to
        // leave.
        if (!walker.isShown(*screen))
            return;
        // Whatever is presented over the screen goes first.
        walker.dismissPresented();
        // Back is taken only when the screen is on top of a stack that has something under it; the
        // root of a stack goes with the window below.
        if (const auto stack = screen->navigationController(); stack && stack->viewControllers().size() > 1
                                                                && stack->topViewController() == screen) {
            walker.note("back");
            stack->popViewController(true);
            walker.settle();
        }
        // Every path that reaches here clears the root and drops the delegate, which lets go of
        // the stack or of the start-up screen.
        walker.note("the window shows another screen");
        window().setRootViewController(nullptr);
        m_delegate.reset();
        walker.settle();
    }

    std::unique_ptr<StubServers> m_stub;
    std::unique_ptr<AppDelegate> m_delegate;
    std::shared_ptr<WalkScheduler> m_walkScheduler;
    std::shared_ptr<std::atomic<int>> m_inFlight = std::make_shared<std::atomic<int>>(0);
};

}  // namespace

TEST_P(HostileWalkTest, OpensAnswersTapsAndLeavesWithoutAFault)
{
    const auto& [screenName, seed] = GetParam();
    const QString name = QString::fromStdString(screenName);
    const WalkedScreen* entry = WalkedScreens::find(name);
    ASSERT_TRUE(entry);
    // The walker reads inFlight through this lambda while it settles; the seed drives what it
    // types and which place it taps.
    ScreenWalker walker(window(), driver(), scheduler(), [this] { return inFlight(); }, seed);
    walker.note(QString("open %1 (seed %2)").arg(name).arg(seed));

    std::shared_ptr<ViewController> screen = open(*entry);
    ASSERT_TRUE(screen) << "did not open";
    EXPECT_TRUE(entry->is(*screen));
    // Lets the requests made on opening be answered before anything is tapped.
    walker.settle();
    if (entry->opening == WalkedScreen::Opening::Launch) {
        // The start-up screen goes by itself, to the tab bar or the sign-in screen: the walk
        // goes on on what it led to.
        EXPECT_FALSE(walker.isShown(*screen)) << "still showing once its answer is in";
        // The launch has replaced the root, so the walk continues on whatever the window now shows
        // on top.
        const auto next = window().topViewController();
        ASSERT_TRUE(next);
        walker.note("the launch led to another screen");
        walker.tapAround(next, kTaps);
        leave(next, walker);
    } else {
        walker.tapAround(screen, kTaps);
    }
    // For a launch, the start-up screen is no longer shown, so this call does no more than the
    // Alipay check.
    leave(screen, walker);

    // Only a weak pointer is kept and the test's own reference is dropped; the settle that follows
    // runs deferred deletes and late answers, so an unexpired pointer means something still holds
    // the screen.
    const std::weak_ptr<ViewController> left = screen;
    screen.reset();
    walker.settle();
    walker.note(QString("longest busy: %1 s in \"%2\"; most widgets: %3 after \"%4\"")
                    .arg(walker.longestBusySeconds())
                    .arg(walker.longestBusyStep())
                    .arg(walker.mostWidgets())
                    .arg(walker.mostWidgetsStep()));
    EXPECT_TRUE(left.expired()) << "still held once it has left and its answers are in\n" << walker.trail().toStdString();
    EXPECT_LT(walker.mostWidgets(), kMostWidgets)
        << "after: " << walker.mostWidgetsStep().toStdString() << "\n" << walker.trail().toStdString();
    EXPECT_LT(walker.longestBusySeconds(), kHangSeconds)
        << "the event loop was busy for " << walker.longestBusySeconds() << " s in one go during: "
        << walker.longestBusyStep().toStdString() << "\n" << walker.trail().toStdString();
    // Non-zero once some settle gave up waiting for requests or background work.
    EXPECT_EQ(walker.unanswered(), 0) << walker.trail().toStdString();
}

// Crosses every walked class name with every seed, so each screen is walked once per seed.
INSTANTIATE_TEST_SUITE_P(
    EveryScreen, HostileWalkTest,
    ::testing::Combine(::testing::ValuesIn([] {
                           std::vector<std::string> names;
                           for (const WalkedScreen& screen : WalkedScreens::all())
                               names.push_back(screen.className.toStdString());
                           return names;
                       }()),
                       ::testing::ValuesIn(std::begin(kSeeds), std::end(kSeeds))),
    [](const ::testing::TestParamInfo<Walk>& info) {
        // Names a test by class and seed, for example a class walked with seed 3 ends in _seed3.
        return std::get<0>(info.param) + "_seed" + std::to_string(std::get<1>(info.param));
    });

// A new screen class must join the walk: every class under src/ that derives from a screen
// (outside the platform's own controllers) is walked, or named with where it is walked instead.
TEST(HostileWalkListTest, EveryScreenClassUnderSrcIsWalked)
{
    // Matches a class declaration that has a base list, up to its brace: group 1 is the class name
    // and group 2 the base specifiers.
    static const QRegularExpression declaration(
        QStringLiteral(R"(class\s+(\w+)\s*(?:final\s*)?:\s*((?:(?:public|protected|private)\s+[\w:<>]+\s*,?\s*)+)\{)"));
    // Takes each base's name up to any template arguments; a base written WithWindow<AppTest> is
    // recorded as WithWindow.
    static const QRegularExpression base(QStringLiteral(R"((?:public|protected|private)\s+([\w:]+))"));
    QHash<QString, QStringList> basesOf;
    QHash<QString, QString> fileOf;
    // Every header under src/ below the source root, in subfolders too.
    QDirIterator files(QStringLiteral(QUILLORA_SOURCE_DIR "/src"), {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = declaration.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            for (auto b = base.globalMatch(match.captured(2)); b.hasNext();)
                basesOf[match.captured(1)] << b.next().captured(1);
            // If a name is declared in more than one header, the last file read is the one kept.
            fileOf[match.captured(1)] = path;
        }
    }
    // Fails if the scan found nothing, for example when the source root is wrong.
    ASSERT_TRUE(basesOf.contains("LoginViewController")) << "the sources were read";

    // Follows the recorded bases until it reaches ViewController. For a class A that derives from
    // B, where B derives from ViewController, the answer is true at depth 1. Past depth 10 it
    // gives up, which also ends a cycle.
    std::function<bool(const QString&, int)> isScreen = [&](const QString& name, int depth) {
        if (name == "ViewController")
            return true;
        if (depth > 10)
            return false;
        for (const QString& b : basesOf.value(name))
            if (isScreen(b, depth + 1))
                return true;
        return false;
    };
    // A class counts as known if it is walked here or named with the place where it is walked
    // instead.
    QSet<QString> listed;
    for (const WalkedScreen& screen : WalkedScreens::all())
        listed << screen.className;
    for (const auto& [name, where] : WalkedScreens::walkedElsewhere())
        listed << name;

    QStringList missing;
    for (auto it = basesOf.begin(); it != basesOf.end(); ++it) {
        // Classes declared under src/platform/ and classes that are not screens are not checked.
        if (fileOf.value(it.key()).contains("/src/platform/") || !isScreen(it.key(), 0))
            continue;
        if (!listed.contains(it.key()))
            missing << it.key();
    }
    EXPECT_EQ(missing, QStringList{}) << "screen classes the hostile walk does not know";
    // The reverse check: a listed name with no class under src/ is a stale entry.
    for (const QString& name : listed)
        EXPECT_TRUE(basesOf.contains(name)) << name.toStdString() << " is listed but no such class is under src/";
}
