/*
 * Converts between geographic points, the world square, pixels of a level and tiles. The other
 * conversions build on project and worldPixels, the latter doubling with each level.
 */
#include "TileScale.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace streettiles {

namespace {

constexpr double kEquatorMetres = 40075016.686;

} // namespace

QPointF project(GeoPoint point) {
    // Towards the poles the tangent grows without bound, so the latitude is held to where y
    // reaches 0 or 1.
    const double latitude = std::clamp(point.latitude, -kMaxLatitude, kMaxLatitude);
    const double phi = latitude * std::numbers::pi / 180.0;
    const double x = (point.longitude + 180.0) / 360.0;
    // At the equator the logarithm is of 1, which gives y = 0.5.
    const double y = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0;
    return {x, y};
}

GeoPoint unproject(QPointF world) {
    const double n = std::numbers::pi * (1.0 - 2.0 * world.y());
    return {std::atan(std::sinh(n)) * 180.0 / std::numbers::pi, world.x() * 360.0 - 180.0};
}

double worldPixels(int zoom) {
    return std::ldexp(static_cast<double>(kTileSize), zoom);
}

QPointF pixelAt(GeoPoint point, int zoom) {
    return project(point) * worldPixels(zoom);
}

TileId tileAt(GeoPoint point, int zoom) {
    const QPointF pixel = pixelAt(point, zoom);
    // Longitude 180 projects to x = 1, one column past the last, so the clamp brings it back.
    const auto last = (std::int64_t{1} << zoom) - 1;
    const auto column = static_cast<std::int64_t>(std::floor(pixel.x() / kTileSize));
    const auto row = static_cast<std::int64_t>(std::floor(pixel.y() / kTileSize));
    return {zoom, std::clamp<std::int64_t>(column, 0, last), std::clamp<std::int64_t>(row, 0, last)};
}

bool isOnScale(TileId tile) {
    // Tested first, because shifting by a negative or too large level is undefined.
    if (tile.z < kMinZoom || tile.z > kMaxZoom)
        return false;
    const auto count = std::int64_t{1} << tile.z;
    return tile.x >= 0 && tile.x < count && tile.y >= 0 && tile.y < count;
}

double metresPerPixel(double latitude, int zoom) {
    return kEquatorMetres * std::cos(latitude * std::numbers::pi / 180.0) / worldPixels(zoom);
}

} // namespace streettiles
