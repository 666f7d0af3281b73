/*
 * Assembles the application's Environment from the settings. Secrets are first registered with the
 * log scrubber, then each service slot is filled in turn. The order matters where one step uses
 * another: the scheduler exists before the fonts are loaded on it, and the paths exist before the
 * defaults file is taken from them. The photo and camera pickers are factories rather than
 * instances, so each call gets a new picker. The caller receives the only reference that this
 * function keeps.
 */
#include "app/AppEnvironment.h"

#include "platform/core/Clock.h"
#include "platform/core/Environment.h"
#include "platform/core/LogScrubber.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/core/QtScheduler.h"
#include "platform/core/Resources.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/LocalCameraPermission.h"
#include "platform/device/LocalCameraPicker.h"
#include "platform/device/LocalGeocoder.h"
#include "platform/device/LocalLocationManager.h"
#include "platform/device/LocalPhotoAlbum.h"
#include "platform/device/LocalPhotoPicker.h"
#include "platform/links/Analytics.h"
#include "platform/links/CrashReporter.h"
#include "platform/links/LocalAlipayLink.h"
#include "platform/links/LocalWeChatLink.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkReachability.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/Fonts.h"

#include <QDir>

namespace AppEnvironment {

QString dataDirectory(const Settings& settings)
{
    const QString dataDir = settings.path(QStringLiteral("storage/data_dir"));
    // A data_dir that is absent or empty falls back to the home directory. For a home of
    // /home/user, the result is /home/user/.local/share/quillora.
    return dataDir.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share/quillora") : dataDir;
}

std::shared_ptr<Environment> create(std::shared_ptr<Settings> settings,
                                    decltype(HttpClient::Options::trace) httpTrace)
{
    auto environment = std::make_shared<Environment>();
    // Registered before anything below is made, so whatever those constructors log is scrubbed.
    LogScrubber::addSecrets(settings->secretValues());
    const QString dataDir = dataDirectory(*settings);

    environment->settings = settings;
    environment->clock = std::make_shared<SystemClock>();
    environment->scheduler = std::make_shared<QtScheduler>();
    // Read while the services below and the first screen are made, and the sign-in is on its way.
    loadFontDatabase(*environment->scheduler);
    environment->notifications = std::make_shared<NotificationCenter>();
    environment->paths = std::make_shared<Paths>(dataDir);
    environment->resources = std::make_shared<Resources>(Resources::locateDefault());
    // The defaults file's path comes from the paths service, which is why the paths must be set
    // first.
    environment->defaults = std::make_shared<UserDefaults>(environment->paths->defaultsFile());
    // The options take the API host and the CA bundle path from settings, in that order. The trace
    // is added separately because it is moved in.
    HttpClient::Options http{settings->string(QStringLiteral("api/host")),
                             settings->path(QStringLiteral("api/ca_bundle"))};
    http.trace = std::move(httpTrace);
    environment->http = std::make_shared<HttpClient>(std::move(http));
    environment->reachability = std::make_shared<NetworkReachability>();
    environment->imageLoader = std::make_shared<RemoteImageLoader>();

    environment->cameraPermission = std::make_shared<LocalCameraPermission>(*settings);
    environment->photoAlbum = std::make_shared<LocalPhotoAlbum>();
    environment->location = LocalLocationManager::create(*settings);
    environment->geocoder = std::make_shared<LocalGeocoder>(*settings);
    // Each call builds a new picker limited to the given maximumCount.
    environment->makePhotoPicker = [](int maximumCount) {
        return std::make_shared<LocalPhotoPicker>(maximumCount);
    };
    environment->makeCameraPicker = [] { return std::make_shared<LocalCameraPicker>(); };

    environment->weChat = std::make_shared<LocalWeChatLink>();
    environment->alipay = std::make_shared<LocalAlipayLink>(*settings);
    environment->crashReporter = std::make_shared<CrashReporter>();
    environment->analytics = std::make_shared<Analytics>();
    return environment;
}

}  // namespace AppEnvironment
