/*
 * Answers every reverse geocode with the configured list of place names, whatever the coordinates,
 * and hands it to the completion on the main thread.
 */
#include "platform/device/LocalGeocoder.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Settings.h"

LocalGeocoder::LocalGeocoder(const Settings& settings)
{
    // Example: " Paris, ,Lyon" gives Paris and Lyon, since pieces that are blank after trimming
    // are dropped.
    const QStringList parts = settings.string(QStringLiteral("device/place_names")).split(QLatin1Char(','));
    for (const QString& part : parts) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            m_names.append(name);
    }
}

void LocalGeocoder::reverseGeocodeLocation(double, double, Completion completion)
{
    QList<Place> places;
    for (const QString& name : m_names)
        places.append(Place{name});
    // The error text passed is always empty.
    env::scheduler().main([places = std::move(places), completion = std::move(completion)] {
        if (completion)
            completion(places, QString());
    });
}
