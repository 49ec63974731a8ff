/*
 * Keeps a count of failures and a due time for each failed tile. The caller supplies the time and
 * the random draw. An entry outlives its pause, so another failure waits longer; success or
 * leaving the view removes it.
 */
#include "TileRetries.h"

#include <algorithm>

namespace mapview {

qint64 TileRetries::pauseMs(int failures, double draw) {
    // 1, 2, 4, ... s: the doubling stops well before it could overflow.
    const int doublings = std::clamp(failures - 1, 0, 16);
    // Seven failures give 1000 << 6 = 64000, cut to 60000; a draw of 0.5 then makes 30000 + 15000
    // = 45000 ms.
    const qint64 longest = std::min(kLongestPauseMs, kFirstPauseMs << doublings);
    const qint64 half = longest / 2;
    return half + qint64(std::clamp(draw, 0.0, 1.0) * double(half));
}

void TileRetries::failed(const TileId& tile, qint64 nowMs, double draw) {
    Waiting& waiting = m_waiting[tile];
    waiting.failures = std::min(waiting.failures + 1, 1000);
    waiting.dueMs = nowMs + pauseMs(waiting.failures, draw);
}

void TileRetries::failedForGood(const TileId& tile) {
    Waiting& waiting = m_waiting[tile];
    waiting.failures = std::min(waiting.failures + 1, 1000);
    waiting.dueMs.reset();
}

bool TileRetries::isWaiting(const TileId& tile, qint64 nowMs) const {
    const auto found = m_waiting.find(tile);
    if (found == m_waiting.end())
        return false;
    const std::optional<qint64>& due = found->dueMs;
    return !due || *due > nowMs;
}

void TileRetries::keepOnly(const QSet<TileId>& onShow) {
    m_waiting.removeIf([&onShow](const auto& entry) { return !onShow.contains(entry.key()); });
}

std::optional<qint64> TileRetries::nextDueAfter(qint64 nowMs) const {
    std::optional<qint64> next;
    for (const Waiting& waiting : m_waiting) {
        // A pause ending exactly at `nowMs` is skipped, since isWaiting already counts it as over.
        if (waiting.dueMs && *waiting.dueMs > nowMs && (!next || *waiting.dueMs < *next))
            next = waiting.dueMs;
    }
    return next;
}

} // namespace mapview
