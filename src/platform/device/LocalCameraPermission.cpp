/*
 * Answers the camera permission from two settings: the starting status, and whether a request
 * grants or denies. The status lives in an atomic so any thread can read it, and a request only
 * moves it out of NotDetermined; after that it stays fixed.
 */
#include "platform/device/LocalCameraPermission.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Settings.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcCamera, "quillora.device.camera")

CameraPermission::Status statusFromText(const QString& text)
{
    const QString value = text.trimmed().toLower();
    // An empty or missing setting means authorized, as does an unknown word after a warning.
    if (value.isEmpty() || value == QLatin1String("authorized"))
        return CameraPermission::Status::Authorized;
    if (value == QLatin1String("not_determined"))
        return CameraPermission::Status::NotDetermined;
    if (value == QLatin1String("restricted"))
        return CameraPermission::Status::Restricted;
    if (value == QLatin1String("denied"))
        return CameraPermission::Status::Denied;
    qCWarning(lcCamera) << "unknown camera_permission" << value << "- using authorized";
    return CameraPermission::Status::Authorized;
}

}  // namespace

LocalCameraPermission::LocalCameraPermission(const Settings& settings)
    : m_status(statusFromText(settings.string(QStringLiteral("device/camera_permission"))))
    , m_grant(settings.boolean(QStringLiteral("device/camera_grant"), true))
{
}

CameraPermission::Status LocalCameraPermission::authorizationStatus() const
{
    return m_status.load();
}

void LocalCameraPermission::requestAccess(AccessHandler handler)
{
    // The decision is taken now, so that the status reads the same on every thread at once;
    // only the answer travels.
    Status expected = Status::NotDetermined;
    // Only NotDetermined changes; a status already Restricted, Denied or Authorized stays, and
    // that is what the handler hears, so Restricted answers false.
    m_status.compare_exchange_strong(expected, m_grant ? Status::Authorized : Status::Denied);
    const bool granted = m_status.load() == Status::Authorized;
    // The handler receives the answer on a background thread even when access was decided long
    // before.
    env::scheduler().background([handler = std::move(handler), granted] {
        if (handler)
            handler(granted);
    });
}

void LocalCameraPermission::openApplicationSettings()
{
    ++m_settingsOpened;
    qCInfo(lcCamera) << "the application settings page was opened";
}
