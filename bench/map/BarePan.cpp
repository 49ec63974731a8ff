/*
 * Copies each pre-decoded tile once into a pixmap item of a private scene, then draws a frame by
 * moving only the source window over that scene while the items stay put.
 */
#include "BarePan.h"

#include <QGraphicsPixmapItem>
#include <QPainter>
#include <cmath>

namespace {

const QColor kHeader(0x1F, 0x2A, 0x44);

} // namespace

BarePan::BarePan(const std::vector<Tile>& tiles, QPointF windowTopLeft, QSizeF windowSize)
    : m_start(windowTopLeft)
    , m_size(windowSize) {
    m_tiles.setItemIndexMethod(QGraphicsScene::NoIndex);
    for (const Tile& tile : tiles) {
        QGraphicsPixmapItem* item = m_tiles.addPixmap(QPixmap::fromImage(tile.picture));
        item->setPos(tile.worldOrigin);
    }
}

void BarePan::addMarkers(const std::vector<Marker>& markers) {
    for (const Marker& marker : markers) {
        QGraphicsPixmapItem* item = m_tiles.addPixmap(marker.picture);
        // An item's position is its top-left corner: a 30 × 31 picture centred on (100, 100) goes
        // to (85, 84.5).
        item->setPos(marker.worldCentre - QPointF(marker.picture.width(), marker.picture.height()) / 2);
        item->setZValue(1);
    }
}

void BarePan::render(QImage& frame, QPointF offset, double headerHeight) {
    // Whole pixels, as the map draws them, so that every tile is a plain copy.
    const QPointF topLeft(std::round(m_start.x() + offset.x()), std::round(m_start.y() + offset.y()));
    QPainter painter(&frame);
    painter.fillRect(QRectF(0, 0, frame.width(), headerHeight), kHeader);
    // Source and target are both m_size large, so nothing is scaled.
    m_tiles.render(&painter, QRectF(QPointF(0, headerHeight), m_size), QRectF(topLeft, m_size));
}
