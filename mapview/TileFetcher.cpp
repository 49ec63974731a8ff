#include "TileFetcher.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QSet>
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

} // namespace

TileFetcher::TileFetcher(const QString& urlTemplate, const QString& accessKey, QNetworkAccessManager* network,
                         const QString& cacheFolder, int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_urlTemplate(urlTemplate)
    , m_accessKey(accessKey)
    , m_network(network ? network : new QNetworkAccessManager(this))
    , m_timeoutMs(timeoutMs) {
    if (!cacheFolder.isEmpty()) {
        auto* cache = new QNetworkDiskCache;
        cache->setCacheDirectory(cacheFolder);
        m_network->setCache(cache);
    }
}

TileFetcher::~TileFetcher() {
    for (QNetworkReply* reply : std::as_const(m_inFlight))
        letGo(reply);
}

void TileFetcher::letGo(QNetworkReply* reply) {
    reply->disconnect(this);
    // Deleting the reply ends its request. It is not aborted: a reply whose failure (a refused
    // connection) is on its way to it would then end twice, which the network layer warns about.
    delete reply;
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
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        QNetworkReply* reply = it.value();
        it = m_inFlight.erase(it);
        letGo(reply);
    }
    for (auto it = m_decoding.begin(); it != m_decoding.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_decoding.erase(it);
    }
    m_waiting.clear();
    std::copy_if(tiles.begin(), tiles.end(), std::back_inserter(m_waiting),
                 [this](const TileId& t) { return !m_inFlight.contains(t) && !m_decoding.contains(t); });
    startWaiting();
}

std::vector<TileId> TileFetcher::inFlight() const {
    std::vector<TileId> tiles;
    for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it)
        tiles.push_back(it.key());
    for (auto it = m_decoding.cbegin(); it != m_decoding.cend(); ++it)
        tiles.push_back(it.key());
    return tiles;
}

void TileFetcher::startWaiting() {
    // Our own queue, not the manager's: only here can a tile that is no longer wanted be dropped
    // before it is sent. Six is also as many connections as the manager opens to one host.
    auto next = m_waiting.begin();
    while (m_inFlight.size() < kConcurrentRequests && next != m_waiting.end()) {
        if (!m_urgent.contains(*next) && urgentOutstanding())
            break;
        const TileId tile = *next++;
        QNetworkRequest request(urlOf(tile));
        request.setTransferTimeout(m_timeoutMs);
        QNetworkReply* reply = m_network->get(request);
        m_inFlight.insert(tile, reply);
        connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    }
    m_waiting.erase(m_waiting.begin(), next);
}

bool TileFetcher::urgentOutstanding() const {
    auto urgent = [this](const TileId& t) { return m_urgent.contains(t); };
    const QList<TileId> requested = m_inFlight.keys();
    const QList<TileId> decoding = m_decoding.keys();
    return std::any_of(requested.begin(), requested.end(), urgent) ||
           std::any_of(decoding.begin(), decoding.end(), urgent) ||
           std::any_of(m_waiting.begin(), m_waiting.end(), urgent);
}

void TileFetcher::finish(QNetworkReply* reply) {
    reply->deleteLater();
    const auto found = std::find_if(m_inFlight.begin(), m_inFlight.end(),
                                    [reply](const QNetworkReply* r) { return r == reply; });
    if (found == m_inFlight.end())
        return;
    const TileId tile = found.key();
    m_inFlight.erase(found);
    startWaiting();
    if (reply->error() != QNetworkReply::NoError) {
        emit failed(tile, errorOf(reply));
        return;
    }
    decode(tile, reply->readAll());
}

void TileFetcher::decode(const TileId& tile, const QByteArray& bytes) {
    // Decoding takes longer than the request on a loopback or a fast network: several at once on
    // the pool keep the tiles of a view from arriving one decode after the other.
    auto* watcher = new QFutureWatcher<QImage>(this);
    m_decoding.insert(tile, watcher);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, tile] {
        watcher->deleteLater();
        m_decoding.remove(tile);
        startWaiting();
        const QImage image = watcher->result();
        if (image.isNull())
            emit failed(tile, TileError::BadImage);
        else
            emit arrived(tile, image);
    });
    watcher->setFuture(QtConcurrent::run(readyToDraw, bytes));
}

} // namespace mapview
