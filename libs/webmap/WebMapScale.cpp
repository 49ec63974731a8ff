/*
 * Converts between degrees, the unit square, world pixels and tiles. A point goes through toUnit
 * and is then scaled by worldSize; the way back divides by the same size and calls fromUnit. No
 * state is kept, so a pixel means something only together with the zoom it was made for.
 */
#include "WebMapScale.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace webmap {

namespace {

constexpr double kEquatorMetres = 40075016.686;

} // namespace

double worldSize(int zoom) {
    return std::ldexp(double(kTileSize), zoom);
}

QPointF toUnit(const GeoPoint& point) {
    const double latitude = std::clamp(point.latitude, -kMaxLatitude, kMaxLatitude);
    const double sinLat = std::sin(latitude * std::numbers::pi / 180.0);
    const double x = (point.longitude + 180.0) / 360.0;
    // The clamp above keeps sinLat short of 1 and -1, where the logarithm has no finite value.
    // Latitude 0 gives y 0.5, and the northern limit about 0.
    const double y = 0.5 - std::log((1 + sinLat) / (1 - sinLat)) / (4 * std::numbers::pi);
    return {x, y};
}

GeoPoint fromUnit(const QPointF& unit) {
    const double n = std::numbers::pi * (1 - 2 * unit.y());
    return {std::atan(std::sinh(n)) * 180.0 / std::numbers::pi, unit.x() * 360.0 - 180.0};
}

QPointF toWorldPixel(const GeoPoint& point, int zoom) {
    return toUnit(point) * worldSize(zoom);
}

GeoPoint fromWorldPixel(const QPointF& pixel, int zoom) {
    return fromUnit(pixel / worldSize(zoom));
}

int wrapTileX(int x, int zoom) {
    const int count = 1 << zoom;
    // The remainder of a negative x is not positive in C++, hence the second step: at zoom 2, x -1
    // gives (-1 + 4) % 4 = 3.
    return ((x % count) + count) % count;
}

TileId tileAt(const QPointF& worldPixel, int zoom) {
    const int count = 1 << zoom;
    const int x = int(std::floor(worldPixel.x() / kTileSize));
    const int y = std::clamp(int(std::floor(worldPixel.y() / kTileSize)), 0, count - 1);
    return {zoom, wrapTileX(x, zoom), y};
}

TileId tileAt(const GeoPoint& point, int zoom) {
    return tileAt(toWorldPixel(point, zoom), zoom);
}

QRect tileBounds(const TileId& tile) {
    return {tile.x * kTileSize, tile.y * kTileSize, kTileSize, kTileSize};
}

bool isOnScale(const TileId& tile) {
    if (tile.zoom < kMinZoom || tile.zoom > kMaxZoom)
        return false;
    const int count = 1 << tile.zoom;
    return tile.x >= 0 && tile.x < count && tile.y >= 0 && tile.y < count;
}

double metresPerPixel(double latitude, int zoom) {
    return kEquatorMetres * std::cos(latitude * std::numbers::pi / 180.0) / worldSize(zoom);
}

} // namespace webmap
