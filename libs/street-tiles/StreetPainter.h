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

QImage renderView(const StreetMap& map, int zoom, QPoint origin, QSize size);
QImage renderTile(const StreetMap& map, webmap::TileId tile);

} // namespace streettiles
