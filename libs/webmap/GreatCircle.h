#pragma once

#include "WebMapScale.h"

namespace webmap {

// The distance between two points over the earth's surface, in metres: the great circle of the
// mean earth radius (the haversine formula, exact on the sphere at any distance).
double greatCircleMetres(const GeoPoint& from, const GeoPoint& to);

} // namespace webmap
