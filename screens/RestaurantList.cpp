#include "RestaurantList.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The mean radius of the earth.
constexpr double kEarthRadiusMetres = 6371008.8;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

double distanceMetres(const MapPlace& from, const MapPlace& to) {
    // The haversine formula, exact on the sphere at any distance.
    const double lat1 = radians(from.latitude);
    const double lat2 = radians(to.latitude);
    const double dLat = lat2 - lat1;
    const double dLon = radians(to.longitude - from.longitude);
    const double h =
        std::pow(std::sin(dLat / 2), 2) + std::cos(lat1) * std::cos(lat2) * std::pow(std::sin(dLon / 2), 2);
    return 2 * kEarthRadiusMetres * std::asin(std::min(1.0, std::sqrt(h)));
}

QList<PlaceRow> restaurantList() {
    struct Measured {
        const MapPlace* place;
        double metres;
    };
    std::vector<Measured> measured;
    for (const MapPlace& r : restaurants())
        measured.push_back({&r, distanceMetres(venue(), r)});
    std::stable_sort(measured.begin(), measured.end(),
                     [](const Measured& a, const Measured& b) { return a.metres < b.metres; });
    QList<PlaceRow> rows{{&venue(), true, 0, QStringLiteral("Venue")}};
    const QLocale english(QLocale::English);
    for (const Measured& m : measured) {
        const int metres = static_cast<int>(std::lround(m.metres / 10.0)) * 10;
        rows.append({m.place, false, metres, english.toString(metres) + QStringLiteral(" m")});
    }
    return rows;
}
