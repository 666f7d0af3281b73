/*
 * Runs the launch sequence: the session token becomes a log secret, the API host lookup that
 * decides the stored base URL starts, location updates start, the optional linked services start
 * and the first screen is chosen. The lookup holds the HTTP client's request gate until its answer
 * reaches the main thread or a timer fires; either path stores "IP" and releases the hold.
 * Location fixes are stored as text, which getDetailLocation reads back to look up an address.
 * Returning payment and share applications arrive through openURL, and WeChat results through
 * onResp as an alert.
 */
#include "shell/AppDelegate.h"

#include "platform/core/Environment.h"
#include "platform/core/LogScrubber.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/Geocoder.h"
#include "platform/device/LocationManager.h"
#include "platform/links/AlipayLink.h"
#include "platform/links/Analytics.h"
#include "platform/links/CrashReporter.h"
#include "platform/links/WeChatLink.h"
#include "platform/net/DnsResolver.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RequestGate.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"
#include "shell/AdvertisementViewController.h"
#include "shell/Session.h"
#include "shell/UploadImageTool.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLaunch, "quillora.launch")

namespace {

// The notification the payment screens observe; its object is the result text.
const char* const kWeChatResultNotification = "WXpayresult";

// "IP": the default base URL with the API host replaced by its first address, or unchanged
// when there is none.
void storeBaseUrl(const QString& host, const QStringList& addresses)
{
    // Example: with host text H and first address X, every occurrence of H in the default base URL
    // becomes X; with no addresses "IP" gets the default unchanged.
    QString base = env::settings().string(QStringLiteral("api/default_base_url"));
    if (!addresses.isEmpty())
        base.replace(host, addresses.first());
    env::defaults().set(QStringLiteral("IP"), base);
    qCInfo(lcLaunch) << (addresses.isEmpty() ? "API host not resolved; default address kept"
                                             : "API host resolved");
}

}  // namespace

AppDelegate::AppDelegate(Window* window, Resolver resolver)
    : m_window(window)
    , m_resolver(std::move(resolver))
{
}

AppDelegate::~AppDelegate()
{
    // The delegate's location callback captures this, so it is cleared before the object goes.
    if (auto location = Environment::current().location)
        location->setDelegate({});
}

bool AppDelegate::didFinishLaunchingWithOptions()
{
    const Settings& settings = env::settings();
    // The stored session and upload tokens are secrets from the first log line on.
    LogScrubber::addSecret(env::defaults().string(QStringLiteral("KTOKEN")));
    UploadImageTool::registerHeldToken();

    changeIP();
    // Each step is recorded even when its service is absent and nothing ran.
    m_steps << QStringLiteral("changeIP");

    GetLocation();
    m_steps << QStringLiteral("GetLocation");

    if (auto weChat = Environment::current().weChat)
        weChat->registerApp(settings.string(QStringLiteral("wechat/app_id")));
    m_steps << QStringLiteral("registerWeChat");

    if (auto crash = Environment::current().crashReporter)
        crash->start(settings.string(QStringLiteral("services/crash_id")));
    m_steps << QStringLiteral("startCrashReporting");

    if (auto analytics = Environment::current().analytics)
        analytics->start(settings.string(QStringLiteral("services/analytics_key")), QString());
    m_steps << QStringLiteral("startAnalytics");

    chooseFirstScreen();
    m_steps << QStringLiteral("chooseFirstScreen");
    return true;
}

void AppDelegate::changeIP()
{
    const QString host = env::settings().string(QStringLiteral("api/host"));
    // With no host configured, "IP" is stored at once and the request gate is never held.
    if (host.isEmpty()) {
        storeBaseUrl(host, {});
        return;
    }
    const DnsResolver::Options options = DnsResolver::optionsFromSettings(env::settings());
    Resolver resolve = m_resolver;
    // A resolver given to the constructor wins; otherwise a DnsResolver built from settings does
    // the lookup.
    if (!resolve)
        resolve = [options](const QString& name) { return DnsResolver(options).resolveIPv4(name); };

    // The lookup runs off the main thread, so that the window paints at once; requests wait
    // for its answer, but no longer than its own time-outs.
    struct Lookup {
        std::shared_ptr<RequestGate::Hold> hold;
        bool ended = false;
    };
    // The hold is taken before the lookup starts, so requests made meanwhile wait at the gate.
    auto lookup = std::make_shared<Lookup>(Lookup{env::http().gate().hold()});
    std::shared_ptr<Scheduler> scheduler = Environment::current().scheduler;
    scheduler->background([resolve, host, lookup, scheduler] {
        const QStringList addresses = resolve(host);
        // The answer is carried back to the main thread, where "IP" and the hold are touched.
        scheduler->main([host, addresses, lookup] {
            // A late answer still serves the requests made from now on.
            lookup->ended = true;
            storeBaseUrl(host, addresses);
            lookup->hold->release();
        });
    });
    // Example: a longest wait of 5000 ms fires this after 6 s; it stores the default only if no
    // answer came first.
    scheduler->after(DnsResolver(options).longestWaitMs() / 1000.0 + kLookupGraceSeconds, [host, lookup] {
        if (lookup->ended)
            return;
        lookup->ended = true;
        storeBaseUrl(host, {});
        lookup->hold->release();
    });
}

void AppDelegate::GetLocation()
{
    auto manager = Environment::current().location;
    if (!manager)
        return;
    std::weak_ptr<LocationManager> weak = manager;
    manager->setDelegate({
        [weak](LocationManager::AuthorizationStatus status) {
            // Updates start only once authorization is granted; the weak pointer keeps the
            // delegate from holding the manager alive.
            if (auto m = weak.lock(); m && LocationManager::isAuthorized(status))
                m->startUpdatingLocation();
        },
        [this](const QList<LocationManager::Location>& locations) {
            // Only the newest fix is kept, written as text with six decimals, which
            // getDetailLocation reads back as numbers.
            if (locations.isEmpty())
                return;
            const auto& last = locations.last();
            env::defaults().set(QStringLiteral("latitude"), QString::asprintf("%f", last.latitude));
            env::defaults().set(QStringLiteral("longitude"), QString::asprintf("%f", last.longitude));
            getDetailLocation();
        },
    });
    manager->setDesiredAccuracy(LocationManager::kAccuracyBest);
    manager->requestAlwaysAuthorization();
    manager->requestWhenInUseAuthorization();
    manager->setDistanceFilter(100);
}

void AppDelegate::getDetailLocation()
{
    auto geocoder = Environment::current().geocoder;
    if (!geocoder)
        return;
    const double latitude = env::defaults().number(QStringLiteral("latitude"));
    const double longitude = env::defaults().number(QStringLiteral("longitude"));
    geocoder->reverseGeocodeLocation(latitude, longitude,
        [](const QList<Geocoder::Place>& places, const QString& errorText) {
            // A failed lookup leaves the stored address as it was.
            if (!errorText.isEmpty())
                return;
            // Each place in turn, so that the last one's name stays.
            for (const auto& place : places)
                env::defaults().set(QStringLiteral("address"), place.name);
        });
}

void AppDelegate::chooseFirstScreen()
{
    if (!m_window)
        return;
    // A stored token leads to the launch picture, which signs in again; without one the sign-in
    // stack shows directly.
    if (!env::defaults().string(QStringLiteral("KTOKEN")).isEmpty())
        m_window->setRootViewController(std::make_shared<AdvertisementViewController>());
    else
        Session::showSignInStack();
}

bool AppDelegate::openURL(const QUrl& url)
{
    // A "safepay" URL goes to the payment link with a callback that ignores the result, and false
    // is returned even then.
    if (url.host() == QLatin1String("safepay")) {
        // The payment that is waiting gets the result; nobody else does.
        if (auto alipay = Environment::current().alipay)
            alipay->processOrderWithPaymentResult(url, [](const QVariantMap&) {});
        return false;
    }
    auto weChat = Environment::current().weChat;
    // Any other URL is offered to WeChat; true only when the link exists and handles it.
    return weChat && weChat->handleOpenURL(url, this);
}

void AppDelegate::onResp(const WeChatResponse& response)
{
    // Share results get no title; every other kind is treated as a payment result.
    const bool success = response.errCode == WeChatResponse::kSuccess;
    QString title;
    QString text;
    if (response.kind == WeChatResponse::Kind::Share) {
        text = success ? QStringLiteral("分享成功") : QStringLiteral("分享失败");
    } else {
        title = QStringLiteral("支付结果");
        text = success ? QStringLiteral("支付结果：成功!") : QStringLiteral("支付结果：失败!");
    }
    // Each alert keeps its own text, so two results in a row are each posted as they were.
    auto alert = AlertController::create(title, text);
    // The notification is posted only when OK is tapped, with this alert's text as its object.
    alert->addAction(QStringLiteral("OK"), AlertAction::Style::Default, [text] {
        env::notifications().post(QString::fromLatin1(kWeChatResultNotification), text);
    });
    if (m_window) {
        // With no top screen the alert is not shown.
        if (auto top = m_window->topViewController())
            top->presentViewController(alert, true);
    }
}
