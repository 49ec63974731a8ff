#pragma once

#include "TileMath.h"

#include <QPointF>
#include <cmath>

// What the map's gesture and balloon tests share: a venue to centre on, the middle of a
// 480 × 698 view, and points compared to within a tolerance.
constexpr mapview::GeoPoint kVenue{51.2108, 7.1045};
const QPointF kMiddle(240, 349);

inline bool near(QPointF a, QPointF b, double tolerance = 1e-6) {
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
}
