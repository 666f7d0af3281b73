/*
 * Checks GeoDistance::metres against known great-circle distances, each within its own tolerance
 * and with the points given in either order.
 */
#include "platform/device/GeoDistance.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GeoDistanceTest, KnownDistancesInMetres)
{
    struct Case {
        const char* name;
        double lat1, lon1, lat2, lon2;
        double metres;
        double tolerance;
    };
    const Case cases[] = {
        {"same place", 31.2304, 121.4737, 31.2304, 121.4737, 0.0, 1e-9},
        {"one degree along the equator", 0, 0, 0, 1, 111195.08, 1.0},
        {"one degree along a meridian", 10, 30, 11, 30, 111195.08, 1.0},
        {"across the date line", 0, 179.5, 0, -179.5, 111195.08, 1.0},
        {"pole to pole", 90, 0, -90, 0, 20015114.4, 10.0},
        {"antipodes", 0, 0, 0, 180, 20015114.4, 10.0},
        {"Shanghai to Beijing", 31.2304, 121.4737, 39.9042, 116.4074, 1067300.0, 2000.0},
        {"a few metres apart", 31.2, 121.44, 31.20001, 121.44, 1.112, 0.001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(GeoDistance::metres(c.lat1, c.lon1, c.lat2, c.lon2), c.metres, c.tolerance);
        EXPECT_NEAR(GeoDistance::metres(c.lat2, c.lon2, c.lat1, c.lon1), c.metres, c.tolerance) << "either order";
    }
}
