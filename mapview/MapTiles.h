#pragma once

#include "MapClock.h"
#include "TileFetcher.h"
#include "TileMath.h"
#include "TileRetries.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <array>
#include <memory>
#include <vector>

namespace mapview {

// The tiles of a map view: the ones it shows and the ones it wants (those of the view first,
// then a ring around it, each nearest the centre first), the pictures in memory, and their
// requests: a few at a time through the fetcher, a tile that failed asked for again after its
// pause (TileRetries) while it is on show, and a copy kept from before shown, stale, until the
// service confirms or replaces it. A timer runs only while a tile on show waits for its next try.
class MapTiles : public QObject {
    Q_OBJECT

public:
    // Tiles requested beyond the view on every side, so a short pan finds them in hand.
    static constexpr int kRing = 1;
    // The bytes of the tiles kept in memory (a 256 × 256 tile is 256 KiB).
    static constexpr qsizetype kMemoryBytes = qsizetype{48} * 1024 * 1024;

    MapTiles(MapClock& clock, std::unique_ptr<TileFetcher> fetcher);
    ~MapTiles() override;

    // The view now shows this rectangle of world pixels at the level. The requests go out once
    // the event loop runs, so that the calls of one turn send one set of them.
    void show(const QRectF& view, int zoom);

    // The tiles that meet the view, nearest the centre first.
    const std::vector<TileSlot>& visible() const { return m_visible; }
    // The picture of a tile, when it is in memory.
    const QImage* picture(const TileId& tile) const { return m_memory.object(tile); }
    // Tiles of the view in memory, and those of them that are copies kept from before.
    int shown() const { return m_shown; }
    int staleShown() const;
    // A tile of the view is missing, and the last time it was asked for, it failed.
    bool hasFailedHole() const;
    std::vector<TileId> requested() const { return m_fetcher->inFlight(); }
    QUrl urlOf(const TileId& tile) const { return m_fetcher->urlOf(tile); }

signals:
    // A tile of the view came; ring tiles that come change nothing on show.
    void arrivedInView();
    // A tile of the view could not be had.
    void failedInView(mapview::TileError error);
    // Every tile of the view is in memory.
    void viewWhole();
    // One line about a problem of the map's own files (a damaged tile in the cache, removed).
    void problem(const QString& line);

private:
    void refresh();
    bool isWanted(const TileId& tile) const;
    bool isInView(const TileId& tile) const;
    void scheduleRetry();
    void countShown();
    void onArrived(const TileId& tile, const QImage& image, Freshness freshness);
    void onFailed(const TileId& tile, TileError error);

    MapClock& m_clock;
    QRectF m_view;
    int m_zoom = kMinZoom;
    QCache<TileId, QImage> m_memory;
    // Tiles in memory that are copies kept from before, to be replaced once the service answers.
    QSet<TileId> m_stale;
    TileRetries m_retries;
    int m_retryTimer = 0;
    qint64 m_retryAtMs = 0;
    std::vector<TileSlot> m_visible;
    std::vector<TileId> m_wanted;
    std::size_t m_urgentWanted = 0;
    std::array<int, 5> m_covered{};
    bool m_changed = true;
    bool m_wantPending = false;
    int m_shown = 0;
    // Last, so that it goes first: no tile arrives into tiles half torn down.
    std::unique_ptr<TileFetcher> m_fetcher;
};

} // namespace mapview
