#include "TileFetcher.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace mapview {

namespace {

TileError errorOf(QNetworkReply* reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 401 || status == 403)
        return TileError::Refused;
    if (status >= 400 && status < 500)
        return TileError::Missing;
    return TileError::Unreachable;
}

// An opaque tile in the format of an opaque picture is drawn as a plain copy, not blended.
QImage readyToDraw(const QByteArray& bytes) {
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

struct LookUp {
    // A fresh copy, drawn.
    QImage image;
    // Otherwise the stale copy that a tag lets the server confirm.
    std::optional<TileDiskCache::Entry> stale;
};

LookUp lookUpIn(const TileDiskCache& cache, const QUrl& url) {
    std::optional<TileDiskCache::Entry> entry = cache.read(url, QDateTime::currentMSecsSinceEpoch());
    if (!entry)
        return {};
    if (entry->fresh) {
        QImage image = readyToDraw(entry->bytes);
        if (!image.isNull())
            return {std::move(image), std::nullopt};
        return {};
    }
    if (entry->etag.isEmpty())
        return {};
    return {QImage(), std::move(entry)};
}

// Deleting a reply ends its request. It is not aborted: a reply whose failure (a refused
// connection) is on its way to it would then end twice, which the network layer warns about.
void dropReply(QNetworkReply* reply, QObject* receiver) {
    reply->disconnect(receiver);
    delete reply;
}

} // namespace

TileFetcher::TileFetcher(const QString& urlTemplate, const QString& accessKey, QNetworkAccessManager* network,
                         const QString& cacheFolder, int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_urlTemplate(urlTemplate)
    , m_accessKey(accessKey)
    , m_network(network ? network : new QNetworkAccessManager(this))
    , m_timeoutMs(timeoutMs) {
    if (cacheFolder.isEmpty())
        return;
    m_cache.emplace(cacheFolder);
    // Which tiles the folder holds, read once (a listing of some hundred names at most): a tile it
    // does not hold is requested at once, without a look into the folder first.
    m_index = m_cache->names();
    m_writes.push_back(QtConcurrent::run([cache = *m_cache] { cache.prune(); }));
}

TileFetcher::~TileFetcher() {
    for (QNetworkReply* reply : std::as_const(m_inFlight))
        dropReply(reply, this);
    for (QFuture<void>& write : m_writes)
        write.waitForFinished();
}

QUrl TileFetcher::urlOf(const TileId& tile) const {
    QString url = m_urlTemplate;
    url.replace("{z}", QString::number(tile.zoom))
        .replace("{x}", QString::number(tile.x))
        .replace("{y}", QString::number(tile.y))
        .replace("{key}", m_accessKey);
    return QUrl(url, QUrl::TolerantMode);
}

void TileFetcher::want(const std::vector<TileId>& tiles, std::size_t urgent) {
    const QSet<TileId> wanted(tiles.begin(), tiles.end());
    m_urgent = QSet<TileId>(tiles.begin(), tiles.begin() + std::ptrdiff_t(std::min(urgent, tiles.size())));
    m_order = tiles;
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        m_revalidating.remove(it.key());
        dropReply(it.value(), this);
        it = m_inFlight.erase(it);
    }
    for (QHash<TileId, QObject*>* working : {&m_lookingUp, &m_decoding}) {
        for (auto it = working->begin(); it != working->end();) {
            if (wanted.contains(it.key())) {
                ++it;
                continue;
            }
            delete it.value();
            it = working->erase(it);
        }
    }
    m_waiting.removeIf([&wanted](const auto& waiting) { return !wanted.contains(waiting.key()); });
    for (const TileId& tile : tiles) {
        if (m_lookingUp.contains(tile) || m_waiting.contains(tile) || m_inFlight.contains(tile) ||
            m_decoding.contains(tile))
            continue;
        if (m_cache && m_index.contains(TileDiskCache::nameOf(urlOf(tile))))
            lookUp(tile);
        else
            m_waiting.insert(tile, std::nullopt);
    }
    startWaiting();
}

std::vector<TileId> TileFetcher::inFlight() const {
    std::vector<TileId> tiles;
    for (const QHash<TileId, QObject*>* working : {&m_lookingUp, &m_decoding})
        for (auto it = working->cbegin(); it != working->cend(); ++it)
            tiles.push_back(it.key());
    for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it)
        tiles.push_back(it.key());
    return tiles;
}

void TileFetcher::lookUp(const TileId& tile) {
    auto* watcher = new QFutureWatcher<LookUp>(this);
    m_lookingUp.insert(tile, watcher);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, tile] {
        watcher->deleteLater();
        m_lookingUp.remove(tile);
        const LookUp found = watcher->result();
        if (!found.image.isNull()) {
            startWaiting();
            emit arrived(tile, found.image);
            return;
        }
        m_waiting.insert(tile, found.stale);
        startWaiting();
    });
    watcher->setFuture(QtConcurrent::run(lookUpIn, *m_cache, urlOf(tile)));
}

void TileFetcher::startWaiting() {
    // Our own queue, not the manager's: only here can a tile that is no longer wanted be dropped
    // before it is sent. Six is also as many connections as the manager opens to one host.
    for (const TileId& tile : m_order) {
        if (m_inFlight.size() >= kConcurrentRequests)
            return;
        if (!m_waiting.contains(tile))
            continue;
        if (!m_urgent.contains(tile) && urgentOutstanding())
            return;
        send(tile);
    }
}

bool TileFetcher::urgentOutstanding() const {
    return std::any_of(m_urgent.cbegin(), m_urgent.cend(), [this](const TileId& t) {
        return m_lookingUp.contains(t) || m_waiting.contains(t) || m_inFlight.contains(t) ||
               m_decoding.contains(t);
    });
}

void TileFetcher::send(const TileId& tile) {
    QNetworkRequest request(urlOf(tile));
    request.setTransferTimeout(m_timeoutMs);
    if (std::optional<TileDiskCache::Entry> stale = m_waiting.take(tile)) {
        request.setRawHeader("If-None-Match", stale->etag);
        m_revalidating.insert(tile, *stale);
    }
    QNetworkReply* reply = m_network->get(request);
    m_inFlight.insert(tile, reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void TileFetcher::finish(QNetworkReply* reply) {
    reply->deleteLater();
    const auto found = std::find_if(m_inFlight.begin(), m_inFlight.end(),
                                    [reply](const QNetworkReply* r) { return r == reply; });
    if (found == m_inFlight.end())
        return;
    const TileId tile = found.key();
    m_inFlight.erase(found);
    const std::optional<TileDiskCache::Entry> kept =
        m_revalidating.contains(tile) ? std::optional(m_revalidating.take(tile)) : std::nullopt;
    startWaiting();
    if (reply->error() != QNetworkReply::NoError) {
        emit failed(tile, errorOf(reply));
        return;
    }
    const CachePolicy policy = cachePolicyOf(reply->rawHeader("Cache-Control"), reply->rawHeader("Expires"),
                                             reply->rawHeader("ETag"), QDateTime::currentMSecsSinceEpoch());
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 304) {
        // Not modified: the kept copy, under the lifetime the server gives it now.
        if (!kept) {
            emit failed(tile, TileError::BadImage);
            return;
        }
        CachePolicy renewed = policy;
        if (renewed.etag.isEmpty())
            renewed.etag = kept->etag;
        renewed.store = true;
        decode(tile, kept->bytes, renewed);
        return;
    }
    decode(tile, reply->readAll(), policy);
}

void TileFetcher::decode(const TileId& tile, const QByteArray& bytes, const CachePolicy& keepAs) {
    // Decoding takes longer than the request on a loopback or a fast network: several at once on
    // the pool keep the tiles of a view from arriving one decode after the other.
    auto* watcher = new QFutureWatcher<QImage>(this);
    m_decoding.insert(tile, watcher);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, tile, bytes, keepAs] {
        watcher->deleteLater();
        m_decoding.remove(tile);
        startWaiting();
        const QImage image = watcher->result();
        // A picture that does not decode is not kept, nor the copy it replaces.
        keep(tile, bytes, image.isNull() ? CachePolicy{} : keepAs);
        if (image.isNull())
            emit failed(tile, TileError::BadImage);
        else
            emit arrived(tile, image);
    });
    watcher->setFuture(QtConcurrent::run(readyToDraw, bytes));
}

void TileFetcher::keep(const TileId& tile, const QByteArray& bytes, const CachePolicy& policy) {
    if (!m_cache)
        return;
    const QUrl url = urlOf(tile);
    if (policy.store)
        m_index.insert(TileDiskCache::nameOf(url));
    else
        m_index.remove(TileDiskCache::nameOf(url));
    m_writes.erase(std::remove_if(m_writes.begin(), m_writes.end(),
                                  [](const QFuture<void>& w) { return w.isFinished(); }),
                   m_writes.end());
    m_writes.push_back(
        QtConcurrent::run([cache = *m_cache, url, bytes, policy] { cache.write(url, bytes, policy); }));
}

} // namespace mapview
