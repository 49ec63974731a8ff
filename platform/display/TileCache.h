#pragma once

#include <QPixmap>
#include <QRectF>
#include <map>

namespace platform {

class Element;

// The cached picture of an element and its subtree, kept as horizontal bands that are drawn
// on first sight and reused while the element moves. Only the bands that have been on screen
// cost memory, so a very long list stays cheap to hold and to move.
class TileCache {
public:
    explicit TileCache(Element& owner)
        : m_owner(owner) {}

    QRectF bounds() const;
    void paint(QPainter* painter, const QRectF& exposed);
    void invalidate();

private:
    const QPixmap& tile(int row);

    static constexpr int kTileHeight = 256;
    Element& m_owner;
    mutable bool m_boundsKnown = false;
    mutable QRectF m_bounds;
    std::map<int, QPixmap> m_tiles;
};

} // namespace platform
