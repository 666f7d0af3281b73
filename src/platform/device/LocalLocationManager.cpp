/*
 * Simulates location permission and one fixed position from the settings. The status starts
 * NotDetermined, the first request switches it to the configured answer and reports the change on
 * the main thread, and startUpdatingLocation then hands over the configured position once, if
 * there is one and the answer allows it. Posted tasks hold a weak pointer, so those that run after
 * the manager is gone do nothing; create() is the only constructor path, so weak_from_this always
 * has an owner.
 */
#include "platform/device/LocalLocationManager.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Settings.h"

#include <QLoggingCategory>

#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcLocation, "quillora.device.location")

using Status = LocationManager::AuthorizationStatus;

// Case and surrounding spaces are ignored, so " Denied " gives Denied; empty text falls back to
// AuthorizedWhenInUse silently, unknown text with a warning.
Status answerFromText(const QString& text)
{
    const QString value = text.trimmed().toLower();
    if (value.isEmpty() || value == QLatin1String("when_in_use"))
        return Status::AuthorizedWhenInUse;
    if (value == QLatin1String("always"))
        return Status::AuthorizedAlways;
    if (value == QLatin1String("denied"))
        return Status::Denied;
    if (value == QLatin1String("restricted"))
        return Status::Restricted;
    if (value == QLatin1String("not_determined"))
        return Status::NotDetermined;
    qCWarning(lcLocation) << "unknown location_authorization" << value << "- using when_in_use";
    return Status::AuthorizedWhenInUse;
}

std::optional<LocationManager::Location> positionFrom(const Settings& settings)
{
    bool latOk = false;
    bool lonOk = false;
    const double latitude = settings.string(QStringLiteral("device/latitude")).trimmed().toDouble(&latOk);
    const double longitude = settings.string(QStringLiteral("device/longitude")).trimmed().toDouble(&lonOk);
    // Both coordinates must parse and lie within ±90 and ±180: a latitude of "91", or a missing
    // longitude, leaves the manager with no position at all.
    if (!latOk || !lonOk || std::abs(latitude) > 90.0 || std::abs(longitude) > 180.0)
        return std::nullopt;
    return LocationManager::Location{latitude, longitude};
}

}  // namespace

std::shared_ptr<LocalLocationManager> LocalLocationManager::create(const Settings& settings)
{
    return std::shared_ptr<LocalLocationManager>(new LocalLocationManager(settings));
}

LocalLocationManager::LocalLocationManager(const Settings& settings)
    : m_answer(answerFromText(settings.string(QStringLiteral("device/location_authorization"))))
    , m_position(positionFrom(settings))
{
}

void LocalLocationManager::request()
{
    // Only the first request counts; later ones, and every one when the configured answer is
    // itself NotDetermined, change nothing and report nothing.
    if (m_status != Status::NotDetermined || m_answer == Status::NotDetermined)
        return;
    m_status = m_answer;
    const Status status = m_status;
    env::scheduler().main([weak = weak_from_this(), status] {
        const auto self = weak.lock();
        if (!self)
            return;
        // A copy: the delegate may be replaced from inside its own call.
        const auto didChange = self->delegate().didChangeAuthorizationStatus;
        if (didChange)
            didChange(status);
    });
}

// The status is checked when the task runs, and request() sets it at once, so a start called right
// after an allowing request still delivers.
void LocalLocationManager::startUpdatingLocation()
{
    env::scheduler().main([weak = weak_from_this()] {
        const auto self = weak.lock();
        // One position per manager, given only once the user has allowed it.
        if (!self || self->m_delivered || !self->m_position || !isAuthorized(self->m_status))
            return;
        // Set before the delegate runs, so any later start, including one made from inside the
        // delegate, delivers nothing.
        self->m_delivered = true;
        const auto didUpdate = self->delegate().didUpdateLocations;
        if (didUpdate)
            didUpdate({*self->m_position});
    });
}
