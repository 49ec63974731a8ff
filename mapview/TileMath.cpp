/*
 * Works out which columns and rows of tiles a rectangle of world pixels touches, places them row
 * by row, then sorts them nearest first.
 */
#include "TileMath.h"

#include <algorithm>
#include <cmath>

namespace mapview {

std::vector<TileSlot> tilesCovering(const QRectF& worldRect, int zoom, int ring) {
    const int count = 1 << zoom;
    const int left = int(std::floor(worldRect.left() / kTileSize)) - ring;
    // An edge exactly on a tile boundary adds no tile beyond it: a right edge at 2 * kTileSize
    // gives 2 - 1, so column 1 is the last.
    const int right = int(std::ceil(worldRect.right() / kTileSize)) - 1 + ring;
    const int top = std::max(0, int(std::floor(worldRect.top() / kTileSize)) - ring);
    const int bottom = std::min(count - 1, int(std::ceil(worldRect.bottom() / kTileSize)) - 1 + ring);
    // A view wider than the world would otherwise list a tile twice in the same place.
    const int columns = std::min(right - left + 1, count);
    std::vector<TileSlot> placed;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x < left + columns; ++x)
            placed.push_back({{zoom, wrapTileX(x, zoom), y}, QPointF(x * kTileSize, y * kTileSize)});
    // Shifted by half a tile, so that measuring from a tile's origin ranks it by its centre.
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
