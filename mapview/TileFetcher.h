#pragma once

#include "TileDiskCache.h"
#include "TileMath.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace mapview {

enum class TileError {
    Refused,     // the service turned the access key down (401, 403)
    Unreachable, // no answer: refused or dropped connection, time limit, server fault
    Missing,     // the service has no such tile (any other 4xx)
    BadImage,    // an answer that is not a picture
};

// Fetches tiles over HTTP a few at a time, nearest first, and decodes them on the thread pool
// into pictures ready to draw. Given a folder, it keeps what it fetched there under the server's
// cache headers: a tile still fresh is read from the folder, a stale one with a tag is asked for
// again with that tag, and a 304 answer shows the kept copy. All file work and decoding run on
// the pool, so the thread that draws only sends requests and takes pictures.
//
// Completion: every tile that `want` queues ends in exactly one `arrived` or one `failed`, unless
// a later `want` leaves it out first: then its request is aborted (or never sent, or its picture
// dropped) and neither is emitted.
class TileFetcher : public QObject {
    Q_OBJECT

public:
    static constexpr int kConcurrentRequests = 6;

    // A null manager makes one of the fetcher's own; an empty cache folder keeps no tiles between
    // visits. The key is inserted into the template unchanged.
    TileFetcher(const QString& urlTemplate, const QString& accessKey, QNetworkAccessManager* network,
                const QString& cacheFolder, int timeoutMs, QObject* parent = nullptr);
    // Waits for the tiles still being written to the folder, so that the next visit finds them.
    ~TileFetcher() override;

    QUrl urlOf(const TileId& tile) const;
    // The tiles to fetch, most urgent first; the first `urgent` of them are in view, and the
    // rest are sent only once none of those is waiting, on its way or being decoded. Tiles
    // already on their way stay on their way.
    void want(const std::vector<TileId>& tiles, std::size_t urgent);
    // Looked up in the folder, requested, or being decoded.
    std::vector<TileId> inFlight() const;

signals:
    // The picture is ready to draw: opaque tiles come as RGB32, others premultiplied.
    void arrived(mapview::TileId tile, const QImage& image);
    void failed(mapview::TileId tile, mapview::TileError error);

private:
    void lookUp(const TileId& tile);
    void startWaiting();
    bool urgentOutstanding() const;
    void send(const TileId& tile);
    void finish(QNetworkReply* reply);
    void decode(const TileId& tile, const QByteArray& bytes, const CachePolicy& keepAs);
    void keep(const TileId& tile, const QByteArray& bytes, const CachePolicy& policy);

    QString m_urlTemplate;
    QString m_accessKey;
    QNetworkAccessManager* m_network;
    int m_timeoutMs;
    std::optional<TileDiskCache> m_cache;
    // The names of the tiles in the folder.
    QSet<QString> m_index;
    std::vector<TileId> m_order;
    QSet<TileId> m_urgent;
    QHash<TileId, QObject*> m_lookingUp;
    // Looked up and waiting for the network, with the stale copy to revalidate, if any.
    QHash<TileId, std::optional<TileDiskCache::Entry>> m_waiting;
    QHash<TileId, QNetworkReply*> m_inFlight;
    QHash<TileId, TileDiskCache::Entry> m_revalidating;
    QHash<TileId, QObject*> m_decoding;
    std::vector<QFuture<void>> m_writes;
};

} // namespace mapview
