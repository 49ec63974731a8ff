#pragma once

#include "StreetMap.h"

#include <QRectF>

class QPainter;

namespace streettiles {

// Names the streets along their lines and the water and parks in their middle, for the view
// given in world pixels of the level (the painter draws with the view's top-left at 0, 0). Where
// a name goes depends on the level alone, never on the view, so that a name across the edge of a
// tile continues in the next.
void paintLabels(QPainter& painter, const StreetMap& map, int zoom, QRectF view);

} // namespace streettiles
