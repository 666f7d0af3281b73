#pragma once

#include <QList>
#include <QString>

#include <functional>

// Turns a position into the names of the places there.
class Geocoder {
public:
    struct Place {
        QString name;
    };
    // The places, nearest first, and an empty error text; or no places and why.
    using Completion = std::function<void(const QList<Place>& places, const QString& errorText)>;

    virtual ~Geocoder() = default;

    // The completion runs later on the main thread.
    virtual void reverseGeocodeLocation(double latitude, double longitude, Completion completion) = 0;
};
