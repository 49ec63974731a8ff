#pragma once

#include "TileMath.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace mapview {

// When each tile that could not be had is asked for again: after a pause that doubles with each
// failure in a row, from 1 s up to 60 s, and is drawn at random from its upper half, so that the
// tiles of a view that failed together do not all come back at once. A tile the service refuses
// for good (a refused key, no such tile) is not asked for again while it is in the list.
class TileRetries {
public:
    static constexpr qint64 kFirstPauseMs = 1000;
    static constexpr qint64 kLongestPauseMs = 60000;

    // The pause after `failures` failures in a row, for a `draw` in [0, 1).
    static qint64 pauseMs(int failures, double draw);

    // A failure at `nowMs`: the tile waits for its pause before it is asked for again.
    void failed(const TileId& tile, qint64 nowMs, double draw);
    void failedForGood(const TileId& tile);
    // The tile came as it is now: it no longer waits.
    void succeeded(const TileId& tile) { m_waiting.remove(tile); }
    // Known to have failed, and its pause not over, or refused for good.
    bool isWaiting(const TileId& tile, qint64 nowMs) const;
    bool hasFailed(const TileId& tile) const { return m_waiting.contains(tile); }
    // Forgets the tiles not on show: one that comes back is asked for at once.
    void keepOnly(const QSet<TileId>& onShow);
    // When the next pause of a tile still in the list ends, after `nowMs`.
    std::optional<qint64> nextDueAfter(qint64 nowMs) const;

private:
    struct Waiting {
        int failures = 0;
        // Never, for a tile refused for good.
        std::optional<qint64> dueMs;
    };
    QHash<TileId, Waiting> m_waiting;
};

} // namespace mapview
