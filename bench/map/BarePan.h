#pragma once

#include <QGraphicsScene>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <vector>

// The least a pan of the map's tiles can cost on this platform: a plain scene holding one
// picture item per pre-decoded 256 px tile, of which a window of the map's size is moved by the
// pan's steps and rendered, under the same header, into the same kind of image as the map's
// frames. Nothing else: no markers, no overlay, no tile bookkeeping.
class BarePan {
public:
    struct Tile {
        QPointF worldOrigin;
        QImage picture;
    };
    struct Marker {
        QPointF worldCentre;
        QPixmap picture;
    };

    // The window's first top-left corner in world pixels, and its size (the map's).
    BarePan(const std::vector<Tile>& tiles, QPointF windowTopLeft, QSizeF windowSize);
    // Pictures laid on the tiles, so that they move with them at no cost of their own: the least
    // the map's markers can add to its pan.
    void addMarkers(const std::vector<Marker>& markers);

    // The window moved by `offset` world pixels from its first place, rendered into the frame
    // below a header of `headerHeight`, as the map stands.
    void render(QImage& frame, QPointF offset, double headerHeight);

private:
    QGraphicsScene m_tiles;
    QPointF m_start;
    QSizeF m_size;
};
