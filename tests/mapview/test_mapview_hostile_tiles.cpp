#include "MapFixture.h"
#include "TileDecoder.h"
#include "TileTestServer.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace mapview;
using namespace mapfixture;

namespace {

// A PNG of the size given, its four quarters in four colours.
QByteArray quarteredPng(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    const int half = side / 2;
    painter.fillRect(0, 0, half, half, Qt::red);
    painter.fillRect(half, 0, side - half, half, Qt::green);
    painter.fillRect(0, half, half, side - half, Qt::blue);
    painter.fillRect(half, half, side - half, side - half, Qt::yellow);
    painter.end();
    return TileTestServer::pngOf(image);
}

constexpr qint64 kMiB = qint64{1024} * 1024;

} // namespace

// Tile services that answer what no tile is: pictures far larger than a tile, bodies of hundreds
// of megabytes with or without a declared length, and answers that come a byte at a time. The map
// refuses each before it costs more than a tile's bytes, and gives up on each within its time
// limit.
class HostileTilesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_cache = std::make_unique<QTemporaryDir>(); }
    void refusesTilesBeyondTheLimits_data();
    void refusesTilesBeyondTheLimits();
    void drawsATileOfTwiceTheSizeWhole();
    void endsASlowAnswerAtItsTimeLimit();

private:
    TestMapClock m_clock;
    std::unique_ptr<QTemporaryDir> m_cache;
};

void HostileTilesTest::refusesTilesBeyondTheLimits_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("declared");
    const auto tiles = int(TileTestServer::Mode::Tiles);
    const auto flood = int(TileTestServer::Mode::Flood);
    // Some tens of KiB that would take 61 MiB each once decoded.
    QTest::newRow("a picture of 4000 × 4000") << tiles << quarteredPng(4000) << true;
    QTest::newRow("a picture a pixel beyond twice a tile")
        << tiles << quarteredPng(kMaxPictureSide + 1) << true;
    QTest::newRow("a picture's signature and a body a byte beyond the limit")
        << tiles << QByteArray("\x89PNG\r\n\x1a\n").leftJustified(kMaxTileBytes + 1, ' ') << true;
    QTest::newRow("200 MiB, declared") << flood << QByteArray() << true;
    QTest::newRow("200 MiB, no length declared") << flood << QByteArray() << false;
}

void HostileTilesTest::refusesTilesBeyondTheLimits() {
    QFETCH(int, mode);
    QFETCH(QByteArray, body);
    QFETCH(bool, declared);
    TileTestServer server(static_cast<TileTestServer::Mode>(mode));
    server.setTileBody(body);
    server.setFloodDeclared(declared);
    auto map = venueMap(m_clock, server.tileUrl(), m_cache->path());
    QVERIFY(waitUntilIdle(*map));
    QCOMPARE(map->tilesShown(), 0);
    QCOMPARE(map->notice(), Notice::Error);
    // Each answer was read no further than a tile's limit: what a flood got rid of is what the
    // system's buffers took on the way (some MiB on a loopback), far from the 200 MiB of each;
    // nothing of it was kept.
    const qsizetype requests = server.requests().size();
    QVERIFY(requests >= map->tilesInView());
    QVERIFY2(server.floodedBytes() < requests * 32 * kMiB,
             qPrintable(QString::number(server.floodedBytes())));
    QVERIFY(QDir(m_cache->path()).entryList(QDir::Files).isEmpty());
}

// A tile of a service for screens of two device pixels to a pixel is drawn whole in a tile's
// place, not its top left quarter.
void HostileTilesTest::drawsATileOfTwiceTheSizeWhole() {
    TileTestServer server;
    server.setTileBody(quarteredPng(2 * kTileSize));
    auto map = venueMap(m_clock, server.tileUrl());
    QVERIFY(waitUntilIdle(*map));
    QCOMPARE(map->tilesShown(), map->tilesInView());
    const QPointF centre = toWorldPixel(kVenue, 14);
    const TileId tile = tileAt(centre, 14);
    const QPointF origin = QPointF(tile.x, tile.y) * kTileSize - centre + kMiddle;
    const QImage drawn = render(*map);
    const auto at = [&](double x, double y) {
        const QPoint p = (origin + QPointF(x, y)).toPoint();
        return QRectF(drawn.rect()).contains(p) ? QColor(drawn.pixel(p)) : QColor();
    };
    QCOMPARE(at(64, 64), QColor(Qt::red));
    QCOMPARE(at(192, 64), QColor(Qt::green));
    QCOMPARE(at(64, 192), QColor(Qt::blue));
    QCOMPARE(at(192, 192), QColor(Qt::yellow));
}

// One byte every half second never lets the time between bytes run out; the limit of the whole
// request does, and frees its place for the next.
void HostileTilesTest::endsASlowAnswerAtItsTimeLimit() {
    TileTestServer server(TileTestServer::Mode::Trickle);
    auto map = venueMap(m_clock, server.tileUrl(), {}, 1500);
    QTRY_VERIFY_WITH_TIMEOUT(server.abandoned() >= TileFetcher::kConcurrentRequests, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(map->notice(), Notice::Error, kWaitMs);
    // The places of the first requests went to the next tiles.
    QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() > TileFetcher::kConcurrentRequests, kWaitMs);
}

QTEST_MAIN(HostileTilesTest)
#include "test_mapview_hostile_tiles.moc"
