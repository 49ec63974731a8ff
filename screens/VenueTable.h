#pragma once

#include <QString>
#include <array>

// The built-in content of the venue map, from assets/data/venue.json: the venue and the
// restaurants near it, in the order of the table. Names and addresses stand as written ("&" and
// typographic apostrophes included).
struct MapPlace {
    const char* title;    // UTF-8
    const char* subtitle; // the street address, UTF-8
    double latitude;
    double longitude;
};

const MapPlace& venue();
const std::array<MapPlace, 16>& restaurants();
