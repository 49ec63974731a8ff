#pragma once

#include "StreetMap.h"
#include "WebMapScale.h"

#include <QByteArray>
#include <QHash>
#include <list>
#include <mutex>

namespace streettiles {

struct RenderedTile {
    QByteArray png;
    // A strong entity tag, the digest of the picture: the same for the same tile of the same data,
    // and new as soon as the data or the drawing changes.
    QByteArray etag;
};

// Tiles as PNG pictures, kept once drawn in a memory cache of bounded size that drops the tile
// used longest ago. Safe to call from several threads at once; a tile asked for by two threads
// before it is kept may be drawn twice.
class TileStore {
public:
    TileStore(StreetMap map, qsizetype cacheBytes);

    // The tile must lie on the scale (webmap::isOnScale); at a scale of 2 it is drawn at twice the
    // resolution (renderTile).
    RenderedTile tile(webmap::TileId id, int scale = 1);
    // How many tiles were drawn, not taken from the cache.
    int renderCount() const;

private:
    using Key = QByteArray;
    struct Entry {
        Key key;
        RenderedTile tile;
    };

    RenderedTile render(webmap::TileId id, int scale) const;
    void keep(const Key& key, const RenderedTile& tile);

    const StreetMap m_map;
    const qsizetype m_cacheBytes;
    mutable std::mutex m_mutex;
    std::list<Entry> m_recent; // most recently used first
    QHash<Key, std::list<Entry>::iterator> m_index;
    qsizetype m_bytes = 0;
    int m_renders = 0;
};

} // namespace streettiles
