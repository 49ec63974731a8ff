#pragma once

#include <QHashFunctions>
#include <QPointF>
#include <QRect>

namespace webmap {

// The common web-map scale: square tiles of 256 px in the spherical Mercator projection; at
// level z the whole world is 256 × 2^z px wide, x growing eastwards from the date line and y
// southwards from the northern edge (latitude ±85.0511°). Tiles exist at levels 2 to 18.
constexpr int kTileSize = 256;
constexpr int kMinZoom = 2;
constexpr int kMaxZoom = 18;
constexpr double kMaxLatitude = 85.05112877980659;

struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
};

struct TileId {
    int zoom = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const TileId&, const TileId&) = default;
};

inline size_t qHash(const TileId& tile, size_t seed = 0) {
    return qHashMulti(seed, tile.zoom, tile.x, tile.y);
}

double worldSize(int zoom);

// Position on the unit square of the projection (the world at any level, divided by its size):
// the same at every level, so that geometry is projected once and only scaled per level.
QPointF toUnit(const GeoPoint& point);
GeoPoint fromUnit(const QPointF& unit);

// Pixels of level z from the world's north-west corner.
QPointF toWorldPixel(const GeoPoint& point, int zoom);
GeoPoint fromWorldPixel(const QPointF& pixel, int zoom);

// The tile holding a world pixel, or a point: x wraps around the date line, y is kept inside
// the world.
TileId tileAt(const QPointF& worldPixel, int zoom);
TileId tileAt(const GeoPoint& point, int zoom);
int wrapTileX(int x, int zoom);

// The world pixels a tile covers.
QRect tileBounds(const TileId& tile);
// Whether the tile lies on the scale: a level from 2 to 18 and x, y from 0 to 2^z − 1.
bool isOnScale(const TileId& tile);

// Ground metres per pixel at the latitude and level.
double metresPerPixel(double latitude, int zoom);

} // namespace webmap
