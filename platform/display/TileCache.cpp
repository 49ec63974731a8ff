#include "display/TileCache.h"

#include "display/Element.h"

#include <QPainter>
#include <cmath>

namespace platform {

namespace {

QRectF subtreeBounds(const Element& e) {
    QRectF r = e.hasContent() ? QRectF(0, 0, e.width(), e.height()) : QRectF();
    for (const Element* c : e.children()) {
        if (c->isShown())
            r |= subtreeBounds(*c).translated(c->pos());
    }
    return r;
}

} // namespace

QRectF TileCache::bounds() const {
    if (!m_boundsKnown) {
        m_bounds = subtreeBounds(m_owner).toAlignedRect();
        m_boundsKnown = true;
    }
    return m_bounds;
}

void TileCache::invalidate() {
    m_boundsKnown = false;
    m_tiles.clear();
}

const QPixmap& TileCache::tile(int row) {
    auto it = m_tiles.find(row);
    if (it != m_tiles.end())
        return it->second;
    const QRectF b = bounds();
    const QRectF band(b.left(), b.top() + row * kTileHeight, b.width(), kTileHeight);
    QPixmap pixmap(static_cast<int>(std::ceil(band.width())), kTileHeight);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(-band.topLeft());
        p.setClipRect(band);
        m_owner.paintSubtree(&p, band);
    }
    return m_tiles.emplace(row, std::move(pixmap)).first->second;
}

void TileCache::paint(QPainter* painter, const QRectF& exposed) {
    const QRectF b = bounds();
    const QRectF area = exposed.intersected(b);
    if (area.isEmpty())
        return;
    const int first = static_cast<int>(std::floor((area.top() - b.top()) / kTileHeight));
    const int last = static_cast<int>(std::floor((area.bottom() - b.top() - 0.001) / kTileHeight));
    for (int row = first; row <= last; ++row)
        painter->drawPixmap(QPointF(b.left(), b.top() + row * kTileHeight), tile(row));
}

} // namespace platform
