#pragma once

#include <QPointF>
#include <cstdint>

namespace streettiles {

// The common web-map scale: the world in Web Mercator, 256 × 2^z pixels wide at level z, cut
// into 256 × 256 tiles numbered from the north-west corner.
constexpr int kTileSize = 256;
constexpr int kMinZoom = 2;
constexpr int kMaxZoom = 18;
// The latitude at which the square Web Mercator world ends, north and south.
constexpr double kMaxLatitude = 85.0511287798066;

struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
};

// A position on the world square, 0 to 1 from west to east and from north to south: the same at
// every level, so that geometry is projected once and only scaled per level.
QPointF project(GeoPoint point);
GeoPoint unproject(QPointF world);

double worldPixels(int zoom);
// Pixels of level z from the world's north-west corner.
QPointF pixelAt(GeoPoint point, int zoom);

struct TileId {
    int z = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// The tile that holds the point at the level.
TileId tileAt(GeoPoint point, int zoom);
// Whether the tile lies on the scale: a level from 2 to 18 and x, y from 0 to 2^z − 1.
bool isOnScale(TileId tile);
// Ground metres per pixel at the latitude and level.
double metresPerPixel(double latitude, int zoom);

} // namespace streettiles
