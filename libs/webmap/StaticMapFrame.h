#pragma once

#include "WebMapScale.h"

#include <QPoint>
#include <QSize>
#include <QSizeF>

namespace webmap {

// Where the static map picture lies on the scale: the map area under the header of the
// 480 × 800 screen, centred on the venue at the live map's first level, its corner on a whole
// world pixel so that it shows the very pixels of the live tiles.
struct StaticMapFrame {
    int zoom = 14;
    QPoint origin;
    QSize size{480, 698};

    // The point's place on the picture.
    QPointF pointAt(GeoPoint point) const { return toWorldPixel(point, zoom) - QPointF(origin); }
};

StaticMapFrame staticMapFrame(GeoPoint venue);

// The declared sizes of the marker pictures, drawn with their centre on their position.
inline constexpr QSizeF kEventMarkerSize{48, 48};
inline constexpr QSizeF kFoodMarkerSize{30, 31};

} // namespace webmap
