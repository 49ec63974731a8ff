#pragma once

#include "WebMapScale.h"

#include <QPointF>
#include <QRectF>
#include <vector>

namespace mapview {

// The component speaks the web-map scale's words: its points, tiles and pixels are those of the
// scale's own library.
using webmap::fromUnit;
using webmap::fromWorldPixel;
using webmap::GeoPoint;
using webmap::kMaxLatitude;
using webmap::kMaxZoom;
using webmap::kMinZoom;
using webmap::kTileSize;
using webmap::tileAt;
using webmap::TileId;
using webmap::toUnit;
using webmap::toWorldPixel;
using webmap::worldSize;
using webmap::wrapTileX;

// A tile placed in the picture: `origin` is the world pixel of its top-left corner, not wrapped
// around the date line, so that a view across the date line draws its copies side by side.
struct TileSlot {
    TileId tile;
    QPointF origin;
};

// The tiles that cover a rectangle of world pixels, with `ring` more on every side, ordered by
// the distance of their centre to the rectangle's centre. Rows beyond the poles are left out.
std::vector<TileSlot> tilesCovering(const QRectF& worldRect, int zoom, int ring);

} // namespace mapview
