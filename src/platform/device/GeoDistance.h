#pragma once

// The distance between two places on the earth, as the phone's location services give it.
namespace GeoDistance {

// The great-circle distance in metres between two coordinates in degrees, on a sphere of the
// earth's mean radius; 0 for the same place, whatever the order of the two.
double metres(double latitude1, double longitude1, double latitude2, double longitude2);

}  // namespace GeoDistance
