/*
 * Measures each restaurant from the venue, sorts them by distance and turns them into rows whose
 * distance text is ready to show.
 */
#include "RestaurantList.h"

#include "GreatCircle.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

double distanceMetres(const MapPlace& from, const MapPlace& to) {
    return webmap::greatCircleMetres({from.latitude, from.longitude}, {to.latitude, to.longitude});
}

QList<PlaceRow> restaurantList() {
    struct Measured {
        const MapPlace* place;
        double metres;
    };
    std::vector<Measured> measured;
    for (const MapPlace& r : restaurants())
        measured.push_back({&r, distanceMetres(venue(), r)});
    // The sort uses the unrounded metres, so 131 m comes before 134 m although both rows read "130
    // m".
    std::stable_sort(measured.begin(), measured.end(),
                     [](const Measured& a, const Measured& b) { return a.metres < b.metres; });
    QList<PlaceRow> rows{{&venue(), true, 0, QStringLiteral("Venue")}};
    const QLocale english(QLocale::English);
    for (const Measured& m : measured) {
        // For 1146.3 m, 114.63 rounds to 115, which gives 1150 and the text "1,150 m".
        const int metres = static_cast<int>(std::lround(m.metres / 10.0)) * 10;
        rows.append({m.place, false, metres, english.toString(metres) + QStringLiteral(" m")});
    }
    return rows;
}
