/*
 * Sets up a map of fixed size, centre and level, and turns what it draws and requests into images
 * and path sets that can be compared. Expected paths come from the view geometry and requested
 * ones from the server's record, both without the query. The two sets are worth comparing once
 * waitUntilIdle() has returned true.
 */
#include "MapFixture.h"

#include "TileTestServer.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QtTest>

using namespace mapview;

namespace mapfixture {

std::unique_ptr<MapView> venueMap(TestMapClock& clock, const QString& tileUrl, const QString& cacheFolder,
                                  int timeoutMs, const QString& key) {
    MapConfig config;
    config.tileUrl = tileUrl;
    config.attribution = "Map tiles: test service";
    config.cacheFolder = cacheFolder;
    config.requestTimeoutMs = timeoutMs;
    // Only the address is passed on, so the clock must outlive the map.
    config.clock = &clock;
    auto map = std::make_unique<MapView>(key, config);
    map->setSize(480, 698);
    map->setCentre(kVenue.latitude, kVenue.longitude);
    map->setZoomLevel(14);
    return map;
}

QImage render(MapView& map) {
    QImage image(map.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QGraphicsScene scene;
    scene.addItem(&map);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), map.boundingRect());
    painter.end();
    // A scene deletes the items it still holds, and this map belongs to the caller.
    scene.removeItem(&map);
    return image;
}

QSet<QString> tilePaths(const std::vector<TileSlot>& covering) {
    QSet<QString> paths;
    for (const TileSlot& s : covering)
        paths << QString("/tiles/%1/%2/%3.png").arg(s.tile.zoom).arg(s.tile.x).arg(s.tile.y);
    return paths;
}

QSet<QString> venueViewPaths(int ring) {
    // Half of 480 × 698 is 240 × 349, which leads from the centre to the top left corner.
    const QRectF view(toWorldPixel(kVenue, 14) - QPointF(240, 349), QSizeF(480, 698));
    return tilePaths(tilesCovering(view, 14, ring));
}

QSet<QString> requestedPaths(const TileTestServer& server) {
    QSet<QString> paths;
    for (const auto& r : server.requests())
        paths << r.target.section('?', 0, 0);
    return paths;
}

bool waitUntilIdle(const MapView& map) {
    // The view sends what it wants once the event loop runs: at least one turn first.
    QCoreApplication::processEvents();
    return QTest::qWaitFor([&map] { return map.tilesRequested().empty(); }, kWaitMs);
}

} // namespace mapfixture
