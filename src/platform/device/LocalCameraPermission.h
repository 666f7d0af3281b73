#pragma once

#include "platform/device/CameraPermission.h"

#include <atomic>

class Settings;

// The camera permission of this machine, answered from the settings:
//   [device] camera_permission = not_determined | restricted | denied | authorized (default)
//            camera_grant      = yes (default) | no   -- the user's answer to a request
class LocalCameraPermission final : public CameraPermission {
public:
    explicit LocalCameraPermission(const Settings& settings);

    Status authorizationStatus() const override;
    void requestAccess(AccessHandler handler) override;
    void openApplicationSettings() override;

    // How many times the application settings page was asked for.
    int settingsOpenCount() const { return m_settingsOpened.load(); }

private:
    std::atomic<Status> m_status;
    bool m_grant;
    std::atomic<int> m_settingsOpened{0};
};
