#pragma once

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/device/LocationManager.h"

#include <memory>
#include <optional>

// A location manager the test drives: it answers a request with `requestAnswer` (when set and
// nobody has decided yet), and sends the status changes and positions the test asks for.
// Everything reaches the delegate later, on the main queue, and not once the manager is gone.
class FakeLocationManager final : public LocationManager,
                                  public std::enable_shared_from_this<FakeLocationManager> {
public:
    AuthorizationStatus authorizationStatus() const override { return status; }
    void requestAlwaysAuthorization() override { ++alwaysRequests; answerRequest(); }
    void requestWhenInUseAuthorization() override { ++whenInUseRequests; answerRequest(); }
    void startUpdatingLocation() override { ++starts; }

    void changeStatus(AuthorizationStatus newStatus)
    {
        status = newStatus;
        env::scheduler().main([weak = weak_from_this(), newStatus] {
            const auto self = weak.lock();
            const auto didChange = self ? self->delegate().didChangeAuthorizationStatus : nullptr;
            if (didChange)
                didChange(newStatus);
        });
    }

    void sendLocations(const QList<Location>& batch)
    {
        env::scheduler().main([weak = weak_from_this(), batch] {
            const auto self = weak.lock();
            const auto didUpdate = self ? self->delegate().didUpdateLocations : nullptr;
            if (didUpdate)
                didUpdate(batch);
        });
    }

    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    std::optional<AuthorizationStatus> requestAnswer;
    int alwaysRequests = 0;
    int whenInUseRequests = 0;
    int starts = 0;

private:
    void answerRequest()
    {
        if (status == AuthorizationStatus::NotDetermined && requestAnswer)
            changeStatus(*requestAnswer);
    }
};
