#pragma once

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/device/CameraPermission.h"

// A camera permission the test scripts: the status, and the user's answer to a request.
// Answers through the scheduler's background queue, like the application's.
class FakeCameraPermission final : public CameraPermission {
public:
    explicit FakeCameraPermission(Status status = Status::Authorized, bool grant = true)
        : status(status), grant(grant) {}

    Status authorizationStatus() const override { return status; }

    void requestAccess(AccessHandler handler) override
    {
        ++requests;
        if (status == Status::NotDetermined)
            status = grant ? Status::Authorized : Status::Denied;
        const bool granted = status == Status::Authorized;
        env::scheduler().background([handler = std::move(handler), granted] {
            if (handler)
                handler(granted);
        });
    }

    void openApplicationSettings() override { ++settingsOpened; }

    Status status;
    bool grant;
    int requests = 0;
    int settingsOpened = 0;
};
