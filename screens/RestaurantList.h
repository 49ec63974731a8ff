#pragma once

#include "VenueTable.h"

#include <QList>
#include <QString>

// The venue and the restaurants as a list, nearest first: the venue leads it at 0 m (its row is
// the way back to the conference on the map), then each restaurant by its distance from the
// venue, in a straight line over the earth's surface (a great circle of the mean earth radius),
// rounded to 10 m; restaurants at the same distance keep the venue table's order.
struct PlaceRow {
    const MapPlace* place;
    bool isVenue;
    int metres;
    QString distanceText; // "Venue", "130 m", "1,150 m"
};

QList<PlaceRow> restaurantList();

// The great-circle distance between two places, in metres.
double distanceMetres(const MapPlace& from, const MapPlace& to);
