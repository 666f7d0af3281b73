#pragma once

#include "platform/device/LocationManager.h"

#include <memory>
#include <optional>

class Settings;

// The position of this machine, answered from the settings:
//   [device] location_authorization = always | when_in_use (default) | denied | restricted
//                                     | not_determined  -- the user's answer to a request
//            latitude, longitude    -- the one position delivered after updates start;
//                                     without them the machine has no position to give.
// The status starts undetermined; the first request moves it to the configured answer.
// Always held by a shared pointer: answers that arrive after the manager is gone are dropped.
class LocalLocationManager final : public LocationManager,
                                   public std::enable_shared_from_this<LocalLocationManager> {
public:
    static std::shared_ptr<LocalLocationManager> create(const Settings& settings);

    AuthorizationStatus authorizationStatus() const override { return m_status; }
    void requestAlwaysAuthorization() override { request(); }
    void requestWhenInUseAuthorization() override { request(); }
    void startUpdatingLocation() override;

private:
    explicit LocalLocationManager(const Settings& settings);
    void request();

    AuthorizationStatus m_status = AuthorizationStatus::NotDetermined;
    AuthorizationStatus m_answer;
    std::optional<Location> m_position;
    bool m_delivered = false;
};
