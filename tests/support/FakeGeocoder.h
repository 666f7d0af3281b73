#pragma once

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/device/Geocoder.h"

#include <QPair>

// A geocoder that gives every question the same scripted answer: the place names, or an error.
// Keeps the positions asked about. Answers later, on the main queue.
class FakeGeocoder final : public Geocoder {
public:
    void reverseGeocodeLocation(double latitude, double longitude, Completion completion) override
    {
        asked.append({latitude, longitude});
        QList<Place> places;
        if (errorText.isEmpty())
            for (const QString& name : names)
                places.append(Place{name});
        env::scheduler().main([places, error = errorText, completion = std::move(completion)] {
            if (completion)
                completion(places, error);
        });
    }

    QStringList names;
    QString errorText;
    QList<QPair<double, double>> asked;
};
