#pragma once

#include <QHashFunctions>
#include <QPointF>
#include <QRectF>
#include <vector>

namespace mapview {

// The common web-map scale: square tiles of 256 px in the spherical Mercator projection; at
// level z the whole world is 256 × 2^z px wide, x growing eastwards from the date line and y
// southwards from the northern edge (latitude ±85.0511°).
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

// A tile placed in the picture: `origin` is the world pixel of its top-left corner, not wrapped
// around the date line, so that a view across the date line draws its copies side by side.
struct TileSlot {
    TileId tile;
    QPointF origin;
};

double worldSize(int zoom);

// Position on the unit square of the projection (the world at any level, divided by its size).
QPointF toUnit(const GeoPoint& point);
GeoPoint fromUnit(const QPointF& unit);

QPointF toWorldPixel(const GeoPoint& point, int zoom);
GeoPoint fromWorldPixel(const QPointF& pixel, int zoom);

// The tile holding a world pixel: x wraps around the date line, y is kept inside the world.
TileId tileAt(const QPointF& worldPixel, int zoom);
int wrapTileX(int x, int zoom);

// The tiles that cover a rectangle of world pixels, with `ring` more on every side, ordered by
// the distance of their centre to the rectangle's centre. Rows beyond the poles are left out.
std::vector<TileSlot> tilesCovering(const QRectF& worldRect, int zoom, int ring);

} // namespace mapview
