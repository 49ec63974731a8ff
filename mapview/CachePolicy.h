#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace mapview {

// What an answer's headers allow a cache to do with it.
struct CachePolicy {
    // Worth keeping: allowed (no "no-store") and of use later, fresh for a while or with a tag
    // to revalidate it by.
    bool store = false;
    // Until when (milliseconds since the epoch) it may be shown without asking the server again;
    // 0 when every use must ask first ("no-cache", no lifetime given, or one already past).
    qint64 freshUntilMs = 0;
    QByteArray etag;
};

// Reads Cache-Control (no-store, no-cache, max-age) and, without a max-age, Expires. Directives
// it does not know, and values it cannot read, count as no lifetime at all.
CachePolicy cachePolicyOf(const QByteArray& cacheControl, const QByteArray& expires, const QByteArray& etag,
                          qint64 nowMs);

} // namespace mapview
