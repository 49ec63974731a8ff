#pragma once

#include "TileMath.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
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
// into pictures ready to draw. The manager's cache (a disk cache in the given folder) answers
// again what it holds, honouring the server's cache headers.
//
// Completion: every tile that `want` queues ends in exactly one `arrived` or one `failed`, unless
// a later `want` leaves it out first: then its request is aborted (or never sent, or its picture
// dropped) and neither is emitted.
class TileFetcher : public QObject {
    Q_OBJECT

public:
    static constexpr int kConcurrentRequests = 6;

    // A null manager makes one of the fetcher's own; an empty cache folder keeps the manager's
    // cache as it is. The key is inserted into the template unchanged.
    TileFetcher(const QString& urlTemplate, const QString& accessKey, QNetworkAccessManager* network,
                const QString& cacheFolder, int timeoutMs, QObject* parent = nullptr);
    ~TileFetcher() override;

    QUrl urlOf(const TileId& tile) const;
    // The tiles to fetch, most urgent first; the first `urgent` of them are in view, and the
    // rest are sent only once none of those is waiting, on its way or being decoded. Tiles
    // already on their way stay on their way.
    void want(const std::vector<TileId>& tiles, std::size_t urgent);
    // Requested or being decoded.
    std::vector<TileId> inFlight() const;

signals:
    // The picture is ready to draw: opaque tiles come as RGB32, others premultiplied.
    void arrived(mapview::TileId tile, const QImage& image);
    void failed(mapview::TileId tile, mapview::TileError error);

private:
    void startWaiting();
    bool urgentOutstanding() const;
    void finish(QNetworkReply* reply);
    // Drops a reply that is no longer wanted; deleting it ends its request.
    void letGo(QNetworkReply* reply);
    void decode(const TileId& tile, const QByteArray& bytes);

    QString m_urlTemplate;
    QString m_accessKey;
    QNetworkAccessManager* m_network;
    int m_timeoutMs;
    std::vector<TileId> m_waiting;
    QSet<TileId> m_urgent;
    QHash<TileId, QNetworkReply*> m_inFlight;
    QHash<TileId, QObject*> m_decoding;
};

} // namespace mapview
