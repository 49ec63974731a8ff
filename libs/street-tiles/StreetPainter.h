#pragma once

#include "StreetMap.h"
#include "WebMapScale.h"

#include <QImage>
#include <QPoint>
#include <QSize>

class QPainter;

namespace streettiles {

// Draws the map at a level into a rectangle of the given size whose top-left corner lies at the
// world pixel origin. Everything is placed in world pixels, so that neighbouring views, and the
// tiles, meet without a seam.
void paintStreetMap(QPainter& painter, const StreetMap& map, int zoom, QPoint origin, QSize size);

// At a scale of 2 or 3 the picture has that many pixels for each of the level's, for displays of
// that density: the same map, drawn sharper.
QImage renderView(const StreetMap& map, int zoom, QPoint origin, QSize size, int scale = 1);
QImage renderTile(const StreetMap& map, webmap::TileId tile, int scale = 1);

} // namespace streettiles
