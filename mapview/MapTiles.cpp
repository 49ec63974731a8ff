#include "MapTiles.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace mapview {

MapTiles::MapTiles(MapClock& clock, std::unique_ptr<TileFetcher> fetcher)
    : m_clock(clock)
    , m_memory(kMemoryBytes)
    , m_fetcher(std::move(fetcher)) {
    connect(m_fetcher.get(), &TileFetcher::arrived, this, &MapTiles::onArrived);
    connect(m_fetcher.get(), &TileFetcher::failed, this, &MapTiles::onFailed);
    connect(m_fetcher.get(), &TileFetcher::problem, this, &MapTiles::problem);
}

MapTiles::~MapTiles() {
    m_clock.cancel(m_retryTimer);
}

void MapTiles::show(const QRectF& view, int zoom) {
    m_view = view;
    m_zoom = zoom;
    refresh();
}

void MapTiles::refresh() {
    // A pan within the same tiles, with none arrived or failed since, wants what it wanted.
    const std::array<int, 5> covered{
        m_zoom, int(std::floor(m_view.left() / kTileSize)), int(std::floor(m_view.top() / kTileSize)),
        int(std::ceil(m_view.right() / kTileSize)), int(std::ceil(m_view.bottom() / kTileSize))};
    if (covered == m_covered && !m_changed)
        return;
    m_covered = covered;
    m_changed = false;
    const std::vector<TileSlot> placed = tilesCovering(m_view, m_zoom, kRing);
    m_visible.clear();
    QSet<TileId> onShow;
    std::vector<TileId> visibleWanted;
    std::vector<TileId> ringWanted;
    for (const TileSlot& slot : placed) {
        const bool inView = QRectF(slot.origin, QSizeF(kTileSize, kTileSize)).intersects(m_view);
        if (inView)
            m_visible.push_back(slot);
        onShow.insert(slot.tile);
        if (isWanted(slot.tile))
            (inView ? visibleWanted : ringWanted).push_back(slot.tile);
    }
    // Failed tiles are asked for again only while they are on show.
    m_retries.keepOnly(onShow);
    m_stale.removeIf([this](const TileId& tile) { return !m_memory.contains(tile); });
    scheduleRetry();
    // What the attendee sees first, then the ring, each nearest the centre first.
    m_urgentWanted = visibleWanted.size();
    visibleWanted.insert(visibleWanted.end(), ringWanted.begin(), ringWanted.end());
    m_wanted = std::move(visibleWanted);
    countShown();
    if (m_shown == int(m_visible.size()))
        emit viewWhole();
    // Asked once the host's calls of this turn are done: setting the size, the centre and the
    // level one after another, or the moves of one batch of touches, send one set of requests.
    if (m_wantPending)
        return;
    m_wantPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_wantPending = false;
            m_fetcher->want(m_wanted, m_urgentWanted);
        },
        Qt::QueuedConnection);
}

bool MapTiles::isWanted(const TileId& tile) const {
    const qint64 now = m_clock.milliseconds();
    if (m_memory.contains(tile))
        return m_stale.contains(tile) && !m_retries.isWaiting(tile, now);
    return !m_retries.isWaiting(tile, now);
}

void MapTiles::scheduleRetry() {
    const qint64 now = m_clock.milliseconds();
    const std::optional<qint64> next = m_retries.nextDueAfter(now);
    if (m_retryTimer != 0 && next == m_retryAtMs)
        return;
    m_clock.cancel(m_retryTimer);
    m_retryTimer = 0;
    // No timer while nothing waits to be asked for again.
    if (!next)
        return;
    m_retryAtMs = *next;
    m_retryTimer = m_clock.startOneShot(int(*next - now), [this] {
        m_retryTimer = 0;
        m_changed = true;
        refresh();
    });
}

void MapTiles::countShown() {
    m_shown = int(std::count_if(m_visible.begin(), m_visible.end(),
                                [this](const TileSlot& s) { return m_memory.contains(s.tile); }));
}

int MapTiles::staleShown() const {
    return int(std::count_if(m_visible.begin(), m_visible.end(), [this](const TileSlot& s) {
        return m_memory.contains(s.tile) && m_stale.contains(s.tile);
    }));
}

bool MapTiles::isInView(const TileId& tile) const {
    return std::any_of(m_visible.begin(), m_visible.end(), [&](const TileSlot& s) { return s.tile == tile; });
}

bool MapTiles::hasFailedHole() const {
    return std::any_of(m_visible.begin(), m_visible.end(), [this](const TileSlot& s) {
        return !m_memory.contains(s.tile) && m_retries.hasFailed(s.tile);
    });
}

void MapTiles::onArrived(const TileId& tile, const QImage& image, Freshness freshness) {
    m_changed = true;
    m_memory.insert(tile, new QImage(image), image.sizeInBytes());
    if (freshness == Freshness::Stale) {
        // Shown for now, and asked for again as a failed tile is.
        m_stale.insert(tile);
        m_retries.failed(tile, m_clock.milliseconds(), QRandomGenerator::global()->generateDouble());
        scheduleRetry();
    } else {
        m_stale.remove(tile);
        m_retries.succeeded(tile);
    }
    // Only what the view shows tells that the map has tiles: one beyond it changes no notice.
    if (!isInView(tile))
        return;
    countShown();
    emit arrivedInView();
}

void MapTiles::onFailed(const TileId& tile, TileError error) {
    m_changed = true;
    // A refused key or a tile the service does not have stays so; anything else may pass.
    if (error == TileError::Refused || error == TileError::Missing)
        m_retries.failedForGood(tile);
    else
        m_retries.failed(tile, m_clock.milliseconds(), QRandomGenerator::global()->generateDouble());
    scheduleRetry();
    if (isInView(tile))
        emit failedInView(error);
}

} // namespace mapview
