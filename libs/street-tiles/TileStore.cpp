/*
 * Finds a tile through a hash of iterators into a list ordered by use, and on a miss draws,
 * encodes and keeps it. One mutex guards the list, the hash and both counters; drawing reads only
 * the const map, so it needs no lock.
 */
#include "TileStore.h"

#include "StreetPainter.h"

#include <QBuffer>
#include <QCryptographicHash>

namespace streettiles {

TileStore::TileStore(StreetMap map, qsizetype cacheBytes)
    : m_map(std::move(map))
    , m_cacheBytes(cacheBytes) {}

RenderedTile TileStore::tile(webmap::TileId id, int scale) {
    const Key key = QByteArray::number(id.zoom) + '/' + QByteArray::number(id.x) + '/' +
                    QByteArray::number(id.y) + '@' + QByteArray::number(scale);
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_index.constFind(key);
        if (found != m_index.constEnd()) {
            // Splicing relinks the node without copying it, so the iterator held in the index
            // stays valid.
            m_recent.splice(m_recent.begin(), m_recent, *found);
            return m_recent.front().tile;
        }
        ++m_renders;
    }
    // Drawn outside the lock, so that tiles are drawn side by side.
    RenderedTile rendered = render(id, scale);
    keep(key, rendered);
    return rendered;
}

int TileStore::renderCount() const {
    const std::lock_guard lock(m_mutex);
    return m_renders;
}

RenderedTile TileStore::render(webmap::TileId id, int scale) const {
    RenderedTile rendered;
    QBuffer buffer(&rendered.png);
    buffer.open(QIODevice::WriteOnly);
    renderTile(m_map, id, scale).save(&buffer, "PNG");
    rendered.etag = '"' + QCryptographicHash::hash(rendered.png, QCryptographicHash::Sha1).toHex() + '"';
    return rendered;
}

void TileStore::keep(const Key& key, const RenderedTile& tile) {
    const std::lock_guard lock(m_mutex);
    // Another thread may have kept this tile meanwhile; a second entry would count its bytes
    // twice.
    if (m_index.contains(key))
        return;
    m_recent.push_front({key, tile});
    m_index.insert(key, m_recent.begin());
    m_bytes += tile.png.size();
    // A picture larger than the whole limit empties the cache, itself included; the caller still
    // has its copy.
    while (m_bytes > m_cacheBytes && !m_recent.empty()) {
        m_bytes -= m_recent.back().tile.png.size();
        m_index.remove(m_recent.back().key);
        m_recent.pop_back();
    }
}

} // namespace streettiles
