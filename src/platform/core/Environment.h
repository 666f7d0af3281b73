#pragma once

#include <functional>
#include <memory>

class Analytics;
class AlipayLink;
class CameraPermission;
class CameraPicker;
class Clock;
class CrashReporter;
class Geocoder;
class HttpClient;
class LocationManager;
class PhotoAlbum;
class PhotoPicker;
class WeChatLink;
class NotificationCenter;
class Paths;
class Reachability;
class RemoteImageLoader;
class Resources;
class Scheduler;
class Settings;
class UserDefaults;

// The process-wide services, reached through one object that a test replaces as a whole.
// Services of higher layers (the HTTP client, the links, the device stand-ins) are declared
// here only by name; their folders fill them in.
struct Environment {
    std::shared_ptr<Settings> settings;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Scheduler> scheduler;
    std::shared_ptr<NotificationCenter> notifications;
    std::shared_ptr<Paths> paths;
    std::shared_ptr<Resources> resources;
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<Reachability> reachability;
    std::shared_ptr<RemoteImageLoader> imageLoader;

    // Device stand-ins.
    std::shared_ptr<CameraPermission> cameraPermission;
    std::shared_ptr<PhotoAlbum> photoAlbum;
    std::shared_ptr<LocationManager> location;
    std::shared_ptr<Geocoder> geocoder;
    std::function<std::shared_ptr<PhotoPicker>(int maximumCount)> makePhotoPicker;
    std::function<std::shared_ptr<CameraPicker>()> makeCameraPicker;

    // The other applications and outside services.
    std::shared_ptr<WeChatLink> weChat;
    std::shared_ptr<AlipayLink> alipay;
    std::shared_ptr<CrashReporter> crashReporter;
    std::shared_ptr<Analytics> analytics;

    // The installed environment; every service must have been set by whoever installed it.
    static Environment& current();
    static std::shared_ptr<Environment> shared();
    static bool isInstalled();
    static void install(std::shared_ptr<Environment> environment);
};

// Short forms for the services every screen uses.
namespace env {
Settings& settings();
Scheduler& scheduler();
Clock& clock();
NotificationCenter& notifications();
Paths& paths();
Resources& resources();
UserDefaults& defaults();
HttpClient& http();
}  // namespace env
