/*
 * Converts between degrees, a zoom-independent unit square and world pixels, using the Web
 * Mercator projection. The unit square runs from 180° west to 180° east and from north to south;
 * multiplying by the world's size at a level gives pixels, from which tile numbers follow.
 */
#include "TileMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mapview {

double worldSize(int zoom) {
    return std::ldexp(double(kTileSize), zoom);
}

QPointF toUnit(const GeoPoint& point) {
    // At a pole the sine reaches ±1 and the logarithm below would be infinite. Longitude is not
    // limited: 190° gives x of about 1.03, past the square's edge.
    const double latitude = std::clamp(point.latitude, -kMaxLatitude, kMaxLatitude);
    const double sinLat = std::sin(latitude * std::numbers::pi / 180.0);
    const double x = (point.longitude + 180.0) / 360.0;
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

// The remainder of a negative number is negative in C++, hence the second step: at zoom 2, column
// -1 gives -1 + 4 = 3.
int wrapTileX(int x, int zoom) {
    const int count = 1 << zoom;
    return ((x % count) + count) % count;
}

TileId tileAt(const QPointF& worldPixel, int zoom) {
    const int count = 1 << zoom;
    // Rounding down, not towards zero, puts pixel -10 in column -1 instead of 0.
    const int x = int(std::floor(worldPixel.x() / kTileSize));
    const int y = std::clamp(int(std::floor(worldPixel.y() / kTileSize)), 0, count - 1);
    return {zoom, wrapTileX(x, zoom), y};
}

std::vector<TileSlot> tilesCovering(const QRectF& worldRect, int zoom, int ring) {
    const int count = 1 << zoom;
    const int left = int(std::floor(worldRect.left() / kTileSize)) - ring;
    // A right edge exactly on a tile border does not take in the next tile: with 256-pixel tiles,
    // 512 gives 2 - 1 = 1 before the ring is added.
    const int right = int(std::ceil(worldRect.right() / kTileSize)) - 1 + ring;
    const int top = std::max(0, int(std::floor(worldRect.top() / kTileSize)) - ring);
    const int bottom = std::min(count - 1, int(std::ceil(worldRect.bottom() / kTileSize)) - 1 + ring);
    // A view wider than the world would otherwise list a tile twice in the same place.
    const int columns = std::min(right - left + 1, count);
    std::vector<TileSlot> placed;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x < left + columns; ++x)
            placed.push_back({{zoom, wrapTileX(x, zoom), y}, QPointF(x * kTileSize, y * kTileSize)});
    // Moved back by half a tile, so that comparing top left corners with it ranks tiles by the
    // distance of their centres.
    const QPointF centre = worldRect.center() - QPointF(kTileSize / 2.0, kTileSize / 2.0);
    auto distance = [&](const TileSlot& s) {
        const QPointF d = s.origin - centre;
        return d.x() * d.x() + d.y() * d.y();
    };
    std::stable_sort(placed.begin(), placed.end(),
                     [&](const TileSlot& a, const TileSlot& b) { return distance(a) < distance(b); });
    return placed;
}

} // namespace mapview
