#include "platform/device/GeoDistance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The mean radius of the WGS-84 ellipsoid, in metres.
constexpr double kEarthRadius = 6371008.8;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

}  // namespace

namespace GeoDistance {

double metres(double latitude1, double longitude1, double latitude2, double longitude2)
{
    // The haversine form stays exact for short distances, where the law of cosines loses
    // every digit to rounding.
    const double phi1 = radians(latitude1);
    const double phi2 = radians(latitude2);
    const double dPhi = phi2 - phi1;
    const double dLambda = radians(longitude2 - longitude1);
    const double s = std::sin(dPhi / 2);
    const double t = std::sin(dLambda / 2);
    const double h = std::clamp(s * s + std::cos(phi1) * std::cos(phi2) * t * t, 0.0, 1.0);
    return 2.0 * kEarthRadius * std::asin(std::sqrt(h));
}

}  // namespace GeoDistance
