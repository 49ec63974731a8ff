#include "TileFetcher.h"

#include "TileDecoder.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace mapview {

namespace {

// What the network may hold for a request while the event thread is busy, before it stops
// reading: a server faster than the map waits rather than filling memory.
constexpr qint64 kReadBufferBytes = qint64{64} * 1024;

TileError errorOf(QNetworkReply* reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 401 || status == 403)
        return TileError::Refused;
    // Too slow or too busy: the service may well answer a little later.
    if (status == 408 || status == 429)
        return TileError::Unreachable;
    if (status >= 400 && status < 500)
        return TileError::Missing;
    return TileError::Unreachable;
}

QString reasonOf(DecodeProblem problem) {
    switch (problem) {
    case DecodeProblem::NotAPicture:
        return QStringLiteral("no picture");
    case DecodeProblem::TooLarge:
        return QStringLiteral("a picture larger than a tile");
    case DecodeProblem::Damaged:
    case DecodeProblem::None:
        break;
    }
    return QStringLiteral("a picture that does not decode");
}

struct LookUp {
    // A fresh copy, drawn.
    QImage image;
    // Otherwise the copy kept from before, to be confirmed or replaced.
    std::optional<TileDiskCache::Entry> stale;
    // Why a file that was no sound tile has been removed.
    QString removed;
};

LookUp lookUpIn(const TileDiskCache& cache, const QUrl& url, int side) {
    TileDiskCache::Found found = cache.read(url, QDateTime::currentMSecsSinceEpoch());
    if (!found.entry)
        return {QImage(), std::nullopt, found.removed};
    if (!found.entry->fresh)
        return {QImage(), std::move(found.entry), {}};
    DecodedTile decoded = decodeTile(found.entry->bytes, side);
    if (decoded.problem == DecodeProblem::None)
        return {std::move(decoded.image), std::nullopt, {}};
    cache.remove(url);
    return {QImage(), std::nullopt, reasonOf(decoded.problem)};
}

// Deleting a reply ends its request. It is not aborted: a reply whose failure (a refused
// connection) is on its way to it would then end twice, which the network layer warns about.
void dropReply(QNetworkReply* reply, QObject* receiver) {
    reply->disconnect(receiver);
    delete reply;
}

} // namespace

TileFetcher::TileFetcher(const QString& urlTemplate, const QString& accessKey, QNetworkAccessManager* network,
                         const QString& cacheFolder, int timeoutMs, int tileSide, QObject* parent)
    : QObject(parent)
    , m_urlTemplate(urlTemplate)
    , m_tileSide(tileSide)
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
    for (const Request& request : std::as_const(m_inFlight))
        dropReply(request.reply, this);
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
        dropReply(it->reply, this);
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
            lookUp(*m_cache, tile);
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

void TileFetcher::lookUp(const TileDiskCache& cache, const TileId& tile) {
    auto* watcher = new QFutureWatcher<LookUp>(this);
    m_lookingUp.insert(tile, watcher);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, tile] {
        watcher->deleteLater();
        m_lookingUp.remove(tile);
        const LookUp found = watcher->result();
        if (!found.removed.isEmpty())
            dropKept(tile, found.removed);
        if (!found.image.isNull()) {
            startWaiting();
            emit arrived(tile, found.image, Freshness::Fresh);
            return;
        }
        m_waiting.insert(tile, found.stale);
        startWaiting();
    });
    watcher->setFuture(QtConcurrent::run(lookUpIn, cache, urlOf(tile), m_tileSide));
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
    std::optional<TileDiskCache::Entry> kept = m_waiting.take(tile);
    if (kept && !kept->etag.isEmpty())
        request.setRawHeader("If-None-Match", kept->etag);
    QNetworkReply* reply = m_network->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    m_inFlight.insert(tile, {reply, {}, std::move(kept)});
    connect(reply, &QNetworkReply::metaDataChanged, this,
            [this, tile, reply] { headersArrived(tile, reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, tile, reply] { bytesArrived(tile, reply); });
    connect(reply, &QNetworkReply::finished, this, [this, tile, reply] { finish(tile, reply); });
    // From the start to the last byte, however slowly the bytes come. The limit is checked
    // against the time passed, so that it never ends a request early.
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    limit->setTimerType(Qt::PreciseTimer);
    QElapsedTimer started;
    started.start();
    connect(limit, &QTimer::timeout, this, [this, tile, reply, limit, started] {
        if (!requestFor(tile, reply))
            return;
        const qint64 left = m_timeoutMs - started.elapsed();
        if (left > 0)
            limit->start(int(left));
        else
            stop(tile, TileError::Unreachable);
    });
    limit->start(m_timeoutMs);
}

TileFetcher::Request* TileFetcher::requestFor(const TileId& tile, const QNetworkReply* reply) {
    const auto found = m_inFlight.find(tile);
    return found != m_inFlight.end() && found->reply == reply ? &*found : nullptr;
}

void TileFetcher::headersArrived(const TileId& tile, const QNetworkReply* reply) {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (requestFor(tile, reply) && length.isValid() && length.toLongLong() > kMaxTileBytes)
        stop(tile, TileError::BadImage);
}

void TileFetcher::bytesArrived(const TileId& tile, const QNetworkReply* reply) {
    Request* request = requestFor(tile, reply);
    if (!request)
        return;
    // Read as it arrives, so that an answer past the limit ends the request there.
    request->body += request->reply->read(kMaxTileBytes + 1 - request->body.size());
    if (request->body.size() > kMaxTileBytes)
        stop(tile, TileError::BadImage);
}

void TileFetcher::stop(const TileId& tile, TileError error) {
    const Request request = m_inFlight.take(tile);
    // The reply's own end, which aborting it reports, is not the tile's outcome.
    request.reply->disconnect(this);
    request.reply->abort();
    request.reply->deleteLater();
    startWaiting();
    fail(tile, error, request.kept);
}

void TileFetcher::finish(const TileId& tile, const QNetworkReply* reply) {
    bytesArrived(tile, reply);
    if (!requestFor(tile, reply))
        return;
    Request request = m_inFlight.take(tile);
    request.reply->deleteLater();
    startWaiting();
    if (reply->error() != QNetworkReply::NoError) {
        fail(tile, errorOf(request.reply), request.kept);
        return;
    }
    const CachePolicy policy = cachePolicyOf(reply->rawHeader("Cache-Control"), reply->rawHeader("Expires"),
                                             reply->rawHeader("ETag"), QDateTime::currentMSecsSinceEpoch());
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 304) {
        // Not modified: the kept copy, under the lifetime the server gives it now. A 304 to a
        // request that named no tag confirms nothing.
        if (!request.kept || request.kept->etag.isEmpty()) {
            fail(tile, TileError::BadImage, request.kept);
            return;
        }
        CachePolicy renewed = policy;
        if (renewed.etag.isEmpty())
            renewed.etag = request.kept->etag;
        renewed.store = true;
        const QByteArray bytes = request.kept->bytes;
        decode(tile, bytes, {Source::Confirmed, renewed, std::nullopt});
        return;
    }
    decode(tile, request.body, {Source::Answer, policy, std::move(request.kept)});
}

void TileFetcher::fail(const TileId& tile, TileError error, const std::optional<TileDiskCache::Entry>& kept) {
    // Stale if the service fails: the copy from before is better than a hole.
    if (kept) {
        decode(tile, kept->bytes, {Source::Stale, CachePolicy{}, std::nullopt, error});
        return;
    }
    emit failed(tile, error);
}

void TileFetcher::decode(const TileId& tile, const QByteArray& bytes, Decoding how) {
    // Decoding takes longer than the request on a loopback or a fast network: several at once on
    // the pool keep the tiles of a view from arriving one decode after the other.
    auto* watcher = new QFutureWatcher<DecodedTile>(this);
    m_decoding.insert(tile, watcher);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, tile, bytes, how = std::move(how)] {
        watcher->deleteLater();
        m_decoding.remove(tile);
        startWaiting();
        decoded(tile, bytes, how, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(decodeTile, bytes, m_tileSide));
}

void TileFetcher::decoded(const TileId& tile, const QByteArray& bytes, const Decoding& how,
                          const DecodedTile& result) {
    if (result.problem == DecodeProblem::None) {
        if (how.source != Source::Stale)
            keep(tile, bytes, how.keepAs);
        emit arrived(tile, result.image, how.source == Source::Stale ? Freshness::Stale : Freshness::Fresh);
        return;
    }
    switch (how.source) {
    case Source::Answer:
        // What does not decode is not kept; the copy from before stays and is shown instead.
        if (how.kept) {
            fail(tile, TileError::BadImage, how.kept);
            return;
        }
        keep(tile, {}, CachePolicy{});
        emit failed(tile, TileError::BadImage);
        return;
    case Source::Confirmed:
        dropKept(tile, reasonOf(result.problem));
        emit failed(tile, TileError::BadImage);
        return;
    case Source::Stale:
        dropKept(tile, reasonOf(result.problem));
        emit failed(tile, how.failure);
        return;
    }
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

void TileFetcher::dropKept(const TileId& tile, const QString& why) {
    const QString name = TileDiskCache::nameOf(urlOf(tile));
    // Removing it is keeping nothing in its place.
    keep(tile, {}, CachePolicy{});
    emit problem(QStringLiteral("map tile cache: removed the damaged tile %1 (%2)").arg(name, why));
}

} // namespace mapview
