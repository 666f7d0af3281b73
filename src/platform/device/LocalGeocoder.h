#pragma once

#include "platform/device/Geocoder.h"

#include <QStringList>

class Settings;

// Place names of this machine, from the settings:
//   [device] place_names = comma-separated names, in the order they are given back; empty or
//            missing gives an empty answer.
class LocalGeocoder final : public Geocoder {
public:
    explicit LocalGeocoder(const Settings& settings);

    void reverseGeocodeLocation(double latitude, double longitude, Completion completion) override;

private:
    QStringList m_names;
};
