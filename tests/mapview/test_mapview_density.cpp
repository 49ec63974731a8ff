// The map on displays of several densities and in a host's own colours: where the address
// template offers {scale}, a display of a ratio of 2 or more asks for tiles of twice the
// resolution and draws their every pixel; the notice, the attribution and the balloon take the
// colours the host gives, and the tiles keep theirs.

#include "MapFixture.h"
#include "TileTestServer.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QtTest>

using namespace mapview;
using namespace mapfixture;

namespace {

std::unique_ptr<MapView> mapAt(TestMapClock& clock, const QString& tileUrl, double ratio,
                               const MapColours& colours = {}) {
    MapConfig config;
    config.tileUrl = tileUrl;
    config.attribution = "Map tiles: test service";
    config.clock = &clock;
    config.pixelRatio = ratio;
    config.colours = colours;
    auto map = std::make_unique<MapView>("key", config);
    map->setSize(480, 698);
    map->setCentre(kVenue.latitude, kVenue.longitude);
    map->setZoomLevel(14);
    return map;
}

// The view as the scene draws it on a display of twice the density.
QImage renderTwiceAsDense(MapView& map) {
    QImage image(map.size().toSize() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    QGraphicsScene scene;
    scene.addItem(&map);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), map.size()), map.boundingRect());
    painter.end();
    scene.removeItem(&map);
    return image;
}

// Black and white pixels by turns: drawn at any other size, they run together into grey.
QImage checkerboard(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

} // namespace

class DensityTest : public QObject {
    Q_OBJECT

private slots:
    void theAddressOffersSharperTiles_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("asked");
        QTest::newRow("ratio 1") << "{y}{scale}.png" << 1.0 << "5295.png";
        QTest::newRow("ratio 1.5") << "{y}{scale}.png" << 1.5 << "5295.png";
        QTest::newRow("ratio 2") << "{y}{scale}.png" << 2.0 << "5295@2x.png";
        QTest::newRow("ratio 3") << "{y}{scale}.png" << 3.0 << "5295@2x.png";
        QTest::newRow("ratio 2, no {scale} in the address") << "{y}.png" << 2.0 << "5295.png";
    }

    void theAddressOffersSharperTiles() {
        QFETCH(QString, suffix);
        QFETCH(double, ratio);
        QFETCH(QString, asked);
        TestMapClock clock;
        const auto map = mapAt(clock, "http://127.0.0.1:9/tiles/{z}/{x}/" + suffix + "?key={key}", ratio);
        QCOMPARE(map->tileUrl({14, 8646, 5295}).toString(),
                 "http://127.0.0.1:9/tiles/14/8646/" + asked + "?key=key");
    }

    void aSharperTileIsDrawnPixelForPixel() {
        TileTestServer server;
        // Every tile answers with the sharp picture; the address says to the server nothing of it.
        server.setTileBody(TileTestServer::pngOf(checkerboard(512)));
        TestMapClock clock;
        const auto map = mapAt(clock, QString(server.tileUrl()).replace(".png?", ".png?scale={scale}&"), 2);
        QTRY_COMPARE_WITH_TIMEOUT(map->tilesShown(), map->tilesInView(), kWaitMs);
        const QImage drawn = renderTwiceAsDense(*map);
        // Away from the attribution: every device pixel is black or white, and they alternate.
        int grey = 0;
        for (int y = 200; y < 400; ++y)
            for (int x = 200; x < 400; ++x)
                grey += qGray(drawn.pixel(x, y)) > 8 && qGray(drawn.pixel(x, y)) < 247;
        QCOMPARE(grey, 0);
        QVERIFY(drawn.pixel(300, 300) != drawn.pixel(301, 300));
    }

    void whatLiesOverTheTilesTakesTheHostsColours() {
        TileTestServer server(TileTestServer::Mode::Refuse);
        MapColours colours;
        colours.balloonGround = QColor("#19223A");
        colours.balloonText = QColor("#F0F3F7");
        colours.attributionGround = QColor(0x19, 0x22, 0x3A, 190);
        colours.noticeGround = QColor("#2D4B8E");
        TestMapClock clock;
        const auto map = mapAt(clock, server.tileUrl(), 1, colours);
        map->addMarker(kVenue.latitude, kVenue.longitude, nullptr, 40, 40, "<b>The venue</b>");
        QTRY_VERIFY_WITH_TIMEOUT(!map->noticeText().isEmpty() && map->tilesRequested().empty(), kWaitMs);
        map->touchBegin(0, kMiddle);
        map->touchEnd(0, kMiddle);
        QVERIFY(map->balloon());
        const BalloonState balloon = map->balloon().value_or(BalloonState{});
        const QImage drawn = render(*map);
        QCOMPARE(QColor(drawn.pixel(balloon.rect.center().toPoint() + QPoint(0, 8))), colours.balloonGround);
        // Its text is drawn in the light colour given, not in the black of a document's default.
        int light = 0;
        const QRect box = balloon.rect.toAlignedRect();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                light += QColor(drawn.pixel(x, y)).lightness() > 200;
        QVERIFY2(light > 30, qPrintable(QString::number(light)));
        // The attribution's ground, see-through, over the map's land: far darker than the land.
        const QColor attribution(drawn.pixel(map->attributionRect().topLeft().toPoint() + QPoint(1, 1)));
        QVERIFY2(attribution.lightness() < 110, qPrintable(attribution.name()));
    }
};

QTEST_MAIN(DensityTest)
#include "test_mapview_density.moc"
