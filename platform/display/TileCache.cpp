#include "display/TileCache.h"

#include "display/Element.h"
#include "display/OpaqueImage.h"

#include <QPainter>
#include <QTimer>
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

QRectF TileCache::areaOf(const Element& child) {
    return subtreeBounds(child).translated(child.pos());
}

QRectF TileCache::bounds() {
    if (!m_boundsKnown) {
        QRectF all = m_owner.hasContent() || m_owner.hasSpan()
                         ? QRectF(0, 0, m_owner.width(), m_owner.height())
                         : QRectF();
        m_childBounds.clear();
        for (const Element* c : m_owner.children()) {
            const QRectF r = c->isShown() ? subtreeBounds(*c).translated(c->pos()) : QRectF();
            m_childBounds.push_back(r);
            all |= r;
        }
        const QRectF measured = all.toAlignedRect();
        // Bands are laid from the top of the bounds: when that moves, none of them still fits.
        if (measured != m_bounds)
            m_tiles.clear();
        m_bounds = measured;
        m_boundsKnown = true;
    }
    return m_bounds;
}

TileCache::~TileCache() = default;

void TileCache::invalidate() {
    m_boundsKnown = false;
    m_tiles.clear();
}

void TileCache::invalidate(const QRectF& area) {
    // The children are measured again; the bands stay put, as the span holds them.
    m_boundsKnown = false;
    const double top = m_bounds.top();
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        const double bandTop = top + it->first * kTileHeight;
        if (area.bottom() > bandTop && area.top() < bandTop + kTileHeight)
            it = m_tiles.erase(it);
        else
            ++it;
    }
}

bool TileCache::covers(const Tile& tile, double left, double right, qreal ratio) const {
    return tile.left <= left && tile.right >= right && tile.ratio == ratio;
}

const TileCache::Tile& TileCache::tile(int row, double left, double right, qreal ratio) {
    auto it = m_tiles.find(row);
    if (it != m_tiles.end() && covers(it->second, left, right, ratio))
        return it->second;
    const QRectF b = bounds();
    const QRectF band(left, b.top() + row * kTileHeight, right - left, kTileHeight);
    QImage image(static_cast<int>(std::ceil(band.width() * ratio)),
                 static_cast<int>(std::ceil(kTileHeight * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(m_owner.ground().isValid() ? m_owner.ground() : QColor(Qt::transparent));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // A hair past the band's origin, so that a child on a half pixel rounds the same way in
        // the two bands it crosses.
        p.translate(-band.topLeft() + QPointF(1e-6, 1e-6));
        p.setClipRect(band);
        m_owner.paintContent(&p);
        const auto& children = m_owner.children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            Element* c = children[i];
            if (!c->isShown() || !m_childBounds[i].intersects(band))
                continue;
            p.save();
            p.translate(c->pos());
            p.setOpacity(c->opacity());
            c->paintSubtree(&p);
            p.restore();
        }
    }
    dropOpaqueAlpha(image);
    return m_tiles.insert_or_assign(row, Tile{std::move(image), left, right, ratio}).first->second;
}

void TileCache::paint(QPainter* painter, const QRectF& exposed) {
    const QRectF b = bounds();
    const QRectF area = exposed.intersected(b);
    if (area.isEmpty())
        return;
    const int first = static_cast<int>(std::floor((area.top() - b.top()) / kTileHeight));
    const int last = static_cast<int>(std::floor((area.bottom() - b.top() - 0.001) / kTileHeight));
    // Bands are as wide as what is exposed of the element, in whole pixels.
    const double left = std::floor(area.left());
    const double right = std::ceil(area.right());
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // A glide leaves the element between pixels; the bands are drawn on whole device pixels,
    // where they are copied rather than resampled.
    painter->save();
    const QTransform t = painter->worldTransform();
    if (t.type() <= QTransform::TxTranslate)
        painter->translate((std::round(t.dx() * ratio) - t.dx() * ratio) / ratio,
                           (std::round(t.dy() * ratio) - t.dy() * ratio) / ratio);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = first; row <= last; ++row) {
        const Tile& band = tile(row, left, right, ratio);
        painter->drawImage(QPointF(band.left, b.top() + row * kTileHeight), band.image);
    }
    painter->restore();
    m_firstShown = first;
    m_lastShown = last;
    m_shownLeft = left;
    m_shownRight = right;
    m_shownRatio = ratio;
    dropFarBands();
    scheduleAhead();
}

void TileCache::dropFarBands() {
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (it->first < m_firstShown - kBandsKept || it->first > m_lastShown + kBandsKept)
            it = m_tiles.erase(it);
        else
            ++it;
    }
}

void TileCache::scheduleAhead() {
    if (!m_aheadTimer) {
        m_aheadTimer = std::make_unique<QTimer>();
        m_aheadTimer->setSingleShot(true);
        QObject::connect(m_aheadTimer.get(), &QTimer::timeout, [this] { drawAhead(); });
    }
    // A few milliseconds, so that the work falls after the frame that was just painted.
    if (!m_aheadTimer->isActive())
        m_aheadTimer->start(4);
}

void TileCache::drawAhead() {
    const QRectF b = bounds();
    const int lastBand = static_cast<int>(std::floor((b.height() - 0.001) / kTileHeight));
    for (int distance = 1; distance <= kBandsAhead; ++distance) {
        for (const int row : {m_lastShown + distance, m_firstShown - distance}) {
            if (row < 0 || row > lastBand)
                continue;
            auto it = m_tiles.find(row);
            if (it != m_tiles.end() && covers(it->second, m_shownLeft, m_shownRight, m_shownRatio))
                continue;
            tile(row, m_shownLeft, m_shownRight, m_shownRatio);
            // One band per turn of the event loop keeps every pause short.
            m_aheadTimer->start(0);
            return;
        }
    }
}

} // namespace platform
