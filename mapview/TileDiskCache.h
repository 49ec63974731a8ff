#pragma once

#include "CachePolicy.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>

namespace mapview {

// Tiles kept in a folder between visits, each with the lifetime and tag its server gave it, in a
// file named after a hash of its address. The calls are plain blocking file work, safe to run on
// any thread at once: the fetcher runs them on its pool, away from the thread that draws.
//
// A file that cannot be read whole, or is not one of ours, counts as no tile and is removed.
class TileDiskCache {
public:
    // Past this the oldest tiles go when the cache is pruned.
    static constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;

    struct Entry {
        QByteArray bytes;
        QByteArray etag;
        bool fresh = false;
    };

    explicit TileDiskCache(QString folder, qint64 maxBytes = kMaxBytes);

    // The names of the tiles in the folder, each as `nameOf` gives it.
    QSet<QString> names() const;
    static QString nameOf(const QUrl& url);
    std::optional<Entry> read(const QUrl& url, qint64 nowMs) const;
    // Keeps the bytes under the policy, replacing what was kept for the address; a policy that
    // does not allow storing removes it.
    void write(const QUrl& url, const QByteArray& bytes, const CachePolicy& policy) const;
    // Removes the least recently written tiles until the folder holds at most three quarters of
    // the limit, once it holds more than the limit.
    void prune() const;

private:
    QString pathOf(const QUrl& url) const;

    QString m_folder;
    qint64 m_maxBytes;
};

} // namespace mapview
