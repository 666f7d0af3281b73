#pragma once

#include <QList>

#include <functional>

// The device's position and the user's permission to read it.
class LocationManager {
public:
    enum class AuthorizationStatus { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

    struct Location {
        double latitude = 0.0;
        double longitude = 0.0;
    };

    // What the manager tells its user; both run on the main thread, never inside the call
    // that caused them. An empty function is simply not called.
    struct Delegate {
        std::function<void(AuthorizationStatus status)> didChangeAuthorizationStatus;
        std::function<void(const QList<Location>& locations)> didUpdateLocations;
    };

    // Accuracy in metres; the best the device can do.
    static constexpr double kAccuracyBest = -1.0;
    // Distance in metres to move before the next update; every movement.
    static constexpr double kDistanceFilterNone = -1.0;

    virtual ~LocationManager() = default;

    virtual AuthorizationStatus authorizationStatus() const = 0;
    // Ask the user, when nobody has decided yet; the answer arrives as a status change.
    virtual void requestAlwaysAuthorization() = 0;
    virtual void requestWhenInUseAuthorization() = 0;
    // Starts delivering positions to the delegate, once the user has allowed it.
    virtual void startUpdatingLocation() = 0;

    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }
    const Delegate& delegate() const { return m_delegate; }

    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDesiredAccuracy(double metres) { m_desiredAccuracy = metres; }
    double distanceFilter() const { return m_distanceFilter; }
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }

    static bool isAuthorized(AuthorizationStatus status)
    {
        return status == AuthorizationStatus::AuthorizedAlways
            || status == AuthorizationStatus::AuthorizedWhenInUse;
    }

private:
    Delegate m_delegate;
    double m_desiredAccuracy = kAccuracyBest;
    double m_distanceFilter = kDistanceFilterNone;
};
