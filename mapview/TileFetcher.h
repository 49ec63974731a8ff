#pragma once

#include "TileDecoder.h"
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
    Unreachable, // no answer: refused or dropped connection, time limit, server fault, too busy
    Missing,     // the service has no such tile (any other 4xx)
    BadImage,    // an answer that is no picture of a tile: none, damaged, or beyond the limits
};

// Whether a picture is the service's answer of now, or a copy kept from before that the service
// could not confirm or replace (it failed), shown rather than nothing.
enum class Freshness { Fresh, Stale };

// Fetches tiles over HTTP a few at a time, nearest first, and decodes them on the thread pool
// into pictures ready to draw. Given a folder, it keeps what it fetched there under the server's
// cache headers: a tile still fresh is read from the folder, a stale one is asked for again (with
// its tag, if it has one), and a 304 answer shows the kept copy; when the request fails, the
// stale copy is shown all the same. All file work and decoding run on the pool, so the thread
// that draws only sends requests and takes pictures.
//
// Every request ends within its time limit, counted from its start to its last byte, and reads
// no more than a tile's byte limit: a longer answer ends there, one that declares a longer body
// before it is read. A kept file found damaged is removed and told of in one `problem` line.
//
// Completion: every tile that `want` queues ends in exactly one `arrived` or one `failed`, unless
// a later `want` leaves it out first: then its request is aborted (or never sent, or its picture
// dropped) and neither is emitted.
class TileFetcher : public QObject {
    Q_OBJECT

public:
    static constexpr int kConcurrentRequests = 6;

    // A null manager makes one of the fetcher's own; an empty cache folder keeps no tiles between
    // visits. The key is inserted into the template unchanged. Tiles come `tileSide` pixels
    // square (twice the tile size where the template asks for tiles of twice the resolution).
    TileFetcher(const QString& urlTemplate, const QString& accessKey, QNetworkAccessManager* network,
                const QString& cacheFolder, int timeoutMs, int tileSide = kTileSize,
                QObject* parent = nullptr);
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
    void arrived(mapview::TileId tile, const QImage& image, mapview::Freshness freshness);
    void failed(mapview::TileId tile, mapview::TileError error);
    // One line on a kept file that was found damaged and removed.
    void problem(const QString& line);

private:
    // Where the bytes being decoded come from, which decides what is kept and what a picture that
    // does not decode means.
    enum class Source { Answer, Confirmed, Stale };
    struct Decoding {
        Source source = Source::Answer;
        // What an answer or a confirmed copy is kept under.
        CachePolicy keepAs;
        // For an answer, the stale copy shown if it does not decode.
        std::optional<TileDiskCache::Entry> kept;
        // For a stale copy, why the request failed.
        TileError failure = TileError::BadImage;
    };
    struct Request {
        QNetworkReply* reply = nullptr;
        QByteArray body;
        // The copy in the folder: asked to be confirmed by its tag, and shown if the request fails.
        std::optional<TileDiskCache::Entry> kept;
    };

    void lookUp(const TileDiskCache& cache, const TileId& tile);
    void startWaiting();
    bool urgentOutstanding() const;
    void send(const TileId& tile);
    Request* requestFor(const TileId& tile, const QNetworkReply* reply);
    void headersArrived(const TileId& tile, const QNetworkReply* reply);
    void bytesArrived(const TileId& tile, const QNetworkReply* reply);
    void finish(const TileId& tile, const QNetworkReply* reply);
    void stop(const TileId& tile, TileError error);
    void fail(const TileId& tile, TileError error, const std::optional<TileDiskCache::Entry>& kept);
    void decode(const TileId& tile, const QByteArray& bytes, Decoding how);
    void decoded(const TileId& tile, const QByteArray& bytes, const Decoding& how, const DecodedTile& result);
    void keep(const TileId& tile, const QByteArray& bytes, const CachePolicy& policy);
    void dropKept(const TileId& tile, const QString& why);

    QString m_urlTemplate;
    int m_tileSide;
    QString m_accessKey;
    QNetworkAccessManager* m_network;
    int m_timeoutMs;
    std::optional<TileDiskCache> m_cache;
    // The names of the tiles in the folder.
    QSet<QString> m_index;
    std::vector<TileId> m_order;
    QSet<TileId> m_urgent;
    QHash<TileId, QObject*> m_lookingUp;
    // Looked up and waiting for the network, with the stale copy kept, if any.
    QHash<TileId, std::optional<TileDiskCache::Entry>> m_waiting;
    QHash<TileId, Request> m_inFlight;
    QHash<TileId, QObject*> m_decoding;
    std::vector<QFuture<void>> m_writes;
};

} // namespace mapview
