#pragma once

#include "CachePolicy.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace mapview {

// Tiles kept in a folder between visits, each with the lifetime and tag its server gave it, in a
// file named after a hash of its address. The calls are plain blocking file work, safe to run on
// any thread at once: the fetcher runs them on its pool, away from the thread that draws. Copies
// of a cache share one count of the folder's bytes.
//
// A file that cannot be read whole, is not one of ours, or is larger than any tile counts as no
// tile and is removed; so is a tile beyond the byte limit, which is never written. The folder
// holds no more than its limit after any write.
class TileDiskCache {
public:
    // Past this the oldest tiles go.
    static constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;

    struct Entry {
        QByteArray bytes;
        QByteArray etag;
        bool fresh = false;
    };
    // What a read found: the kept tile, or none; `removed` says why a file that was no sound tile
    // has been removed, and is empty when there was none or it was sound.
    struct Found {
        std::optional<Entry> entry;
        QString removed;
    };

    explicit TileDiskCache(QString folder, qint64 maxBytes = kMaxBytes);

    // The names of the tiles in the folder, each as `nameOf` gives it.
    QSet<QString> names() const;
    static QString nameOf(const QUrl& url);
    Found read(const QUrl& url, qint64 nowMs) const;
    // Keeps the bytes under the policy, replacing what was kept for the address; a policy that
    // does not allow storing, or bytes beyond the tile limit, remove it. Once the folder holds
    // more than the limit, the least recently written tiles go until it holds three quarters.
    void write(const QUrl& url, const QByteArray& bytes, const CachePolicy& policy) const;
    // A kept tile found to be damaged after it was read (its picture does not decode).
    void remove(const QUrl& url) const;
    // Counts the folder anew, removing files larger than any tile, and then the oldest tiles
    // while it holds more than the limit.
    void prune() const;

private:
    struct Ledger {
        QMutex mutex;
        qint64 bytes = 0;
        bool counted = false;
    };

    QString pathOf(const QUrl& url) const;
    void pruneCounted() const;

    QString m_folder;
    qint64 m_maxBytes;
    std::shared_ptr<Ledger> m_ledger;
};

} // namespace mapview
