#include "TileFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QSet>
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
    for (QNetworkReply* reply : std::as_const(m_inFlight)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

QUrl TileFetcher::urlOf(const TileId& tile) const {
    QString url = m_urlTemplate;
    url.replace("{z}", QString::number(tile.zoom))
        .replace("{x}", QString::number(tile.x))
        .replace("{y}", QString::number(tile.y))
        .replace("{key}", m_accessKey);
    return QUrl(url, QUrl::TolerantMode);
}

void TileFetcher::want(const std::vector<TileId>& tiles) {
    const QSet<TileId> wanted(tiles.begin(), tiles.end());
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        QNetworkReply* reply = it.value();
        it = m_inFlight.erase(it);
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_waiting.clear();
    std::copy_if(tiles.begin(), tiles.end(), std::back_inserter(m_waiting),
                 [this](const TileId& t) { return !m_inFlight.contains(t); });
    startWaiting();
}

std::vector<TileId> TileFetcher::inFlight() const {
    std::vector<TileId> tiles;
    for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it)
        tiles.push_back(it.key());
    return tiles;
}

void TileFetcher::startWaiting() {
    // Our own queue, not the manager's: only here can a tile that is no longer wanted be dropped
    // before it is sent. Six is also as many connections as the manager opens to one host.
    auto next = m_waiting.begin();
    while (m_inFlight.size() < kConcurrentRequests && next != m_waiting.end()) {
        const TileId tile = *next++;
        QNetworkRequest request(urlOf(tile));
        request.setTransferTimeout(m_timeoutMs);
        QNetworkReply* reply = m_network->get(request);
        m_inFlight.insert(tile, reply);
        connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    }
    m_waiting.erase(m_waiting.begin(), next);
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
    const QImage image = QImage::fromData(reply->readAll());
    if (image.isNull())
        emit failed(tile, TileError::BadImage);
    else
        emit arrived(tile, image);
}

} // namespace mapview
