/*
 * Measures the distance in metres between two points given in degrees, as a haversine over one
 * fixed radius.
 */
#include "GreatCircle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace webmap {

namespace {

// The mean radius of the earth.
constexpr double kEarthRadiusMetres = 6371008.8;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

double greatCircleMetres(const GeoPoint& from, const GeoPoint& to) {
    const double lat1 = radians(from.latitude);
    const double lat2 = radians(to.latitude);
    const double dLat = lat2 - lat1;
    const double dLon = radians(to.longitude - from.longitude);
    const double h =
        std::pow(std::sin(dLat / 2), 2) + std::cos(lat1) * std::cos(lat2) * std::pow(std::sin(dLon / 2), 2);
    // Rounding can lift h a hair above 1 for points opposite each other, and asin of more than 1
    // is NaN.
    return 2 * kEarthRadiusMetres * std::asin(std::min(1.0, std::sqrt(h)));
}

} // namespace webmap
