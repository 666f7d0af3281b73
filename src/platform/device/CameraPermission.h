#pragma once

#include <functional>

// Whether the application may use the camera for video capture, and asking the user for it.
class CameraPermission {
public:
    enum class Status { NotDetermined, Restricted, Denied, Authorized };
    using AccessHandler = std::function<void(bool granted)>;

    virtual ~CameraPermission() = default;

    virtual Status authorizationStatus() const = 0;
    // Asks the user when nobody has decided yet; otherwise answers with the decision made.
    // The handler runs on another thread than the caller's: hop to the main thread before
    // touching any view.
    virtual void requestAccess(AccessHandler handler) = 0;
    // Takes the user to the application's page of the system settings.
    virtual void openApplicationSettings() = 0;
};
