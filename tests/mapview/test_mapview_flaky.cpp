#include "MapFixture.h"
#include "TileRetries.h"
#include "TileTestServer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace mapview;
using namespace mapfixture;

// The map on a service that fails now and then, goes away and comes back: failed tiles are asked
// for again after growing pauses on the map's clock, the map says when it has none, tiles kept
// from before stand in while the service fails, and nothing runs while nothing is to be had.
class FlakyServiceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void pausesGrowToAMinute_data();
    void pausesGrowToAMinute();
    void holesFillOnAServiceThatFailsOneRequestInThree();
    void aServiceThatComesBackFillsTheMap_data();
    void aServiceThatComesBackFillsTheMap();
    void aFailedTileWaitsItsPauseAndNothingRunsOnceAllAreIn();
    void refusedTilesAreNotAskedForAgain();
    void aTileBeyondTheViewLeavesTheErrorNotice();
    void staleTilesStandInWhileTheServiceFails_data();
    void staleTilesStandInWhileTheServiceFails();

private:
    // Moves the map's clock on a step at a time, letting the network answer after each, until
    // `done` holds or `totalMs` have passed.
    bool advanceUntil(const MapView& map, qint64 totalMs, const std::function<bool()>& done,
                      qint64 stepMs = 250);
    void visitWithTheServiceUp(TileTestServer& server);

    TestMapClock m_clock;
    std::unique_ptr<QTemporaryDir> m_cache;
};

void FlakyServiceTest::init() {
    m_clock = TestMapClock();
    m_cache = std::make_unique<QTemporaryDir>();
}

bool FlakyServiceTest::advanceUntil(const MapView& map, qint64 totalMs, const std::function<bool()>& done,
                                    qint64 stepMs) {
    for (qint64 passed = 0; passed <= totalMs; passed += stepMs) {
        if (!waitUntilIdle(map))
            return false;
        if (done())
            return true;
        m_clock.advance(stepMs);
    }
    return false;
}

void FlakyServiceTest::visitWithTheServiceUp(TileTestServer& server) {
    auto first = venueMap(m_clock, server.tileUrl(), m_cache->path());
    QVERIFY(waitUntilIdle(*first));
    QCOMPARE(first->tilesShown(), first->tilesInView());
}

void FlakyServiceTest::pausesGrowToAMinute_data() {
    QTest::addColumn<int>("failures");
    QTest::addColumn<qint64>("shortest");
    QTest::addColumn<qint64>("longest");
    QTest::newRow("after the first") << 1 << qint64(500) << qint64(1000);
    QTest::newRow("after the second") << 2 << qint64(1000) << qint64(2000);
    QTest::newRow("after the third") << 3 << qint64(2000) << qint64(4000);
    QTest::newRow("after the sixth") << 6 << qint64(16000) << qint64(32000);
    QTest::newRow("after the seventh, at the cap") << 7 << qint64(30000) << qint64(60000);
    QTest::newRow("after a thousand") << 1000 << qint64(30000) << qint64(60000);
}

void FlakyServiceTest::pausesGrowToAMinute() {
    QFETCH(int, failures);
    QFETCH(qint64, shortest);
    QFETCH(qint64, longest);
    QCOMPARE(TileRetries::pauseMs(failures, 0), shortest);
    QVERIFY(TileRetries::pauseMs(failures, 0.999999) <= longest);
    QVERIFY(TileRetries::pauseMs(failures, 0.999999) > longest - 2);
    // The jitter spreads the pauses over the whole range.
    QVERIFY(TileRetries::pauseMs(failures, 0.25) < TileRetries::pauseMs(failures, 0.75));
}

void FlakyServiceTest::holesFillOnAServiceThatFailsOneRequestInThree() {
    TileTestServer server;
    server.setRefusalStatus(503);
    server.refuseEvery(3);
    auto map = venueMap(m_clock, server.tileUrl());
    QVERIFY(waitUntilIdle(*map));
    QVERIFY2(map->tilesShown() < map->tilesInView(), "one request in three fails: the view has holes");
    QVERIFY(advanceUntil(*map, 120000, [&] { return map->tilesShown() == map->tilesInView(); }));
    QCOMPARE(map->notice(), Notice::None);
}

void FlakyServiceTest::aServiceThatComesBackFillsTheMap_data() {
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<int>("notice");
    QTest::addColumn<QString>("text");
    // Down from the first request: the map has never had a tile.
    QTest::newRow("down from the start")
        << false << int(Notice::Error) << QString("The map service cannot be reached");
    // Down once the first view is in: the attendee pans into holes.
    QTest::newRow("down after the first view")
        << true << int(Notice::Unavailable) << QString("Map tiles cannot be loaded right now");
}

void FlakyServiceTest::aServiceThatComesBackFillsTheMap() {
    QFETCH(bool, shownBefore);
    QFETCH(int, notice);
    QFETCH(QString, text);
    TileTestServer server;
    server.setRefusalStatus(503);
    auto map = venueMap(m_clock, server.tileUrl());
    if (shownBefore) {
        QVERIFY(waitUntilIdle(*map));
        QCOMPARE(map->tilesShown(), map->tilesInView());
    }
    server.setMode(TileTestServer::Mode::Refuse);
    if (shownBefore)
        map->setCentre(kVenue.latitude + 0.02, kVenue.longitude);
    QVERIFY(waitUntilIdle(*map));
    QVERIFY(map->tilesShown() < map->tilesInView());
    QVERIFY(advanceUntil(*map, 10000, [&] { return int(map->notice()) == notice; }));
    QCOMPARE(map->noticeText(), text);
    // Asked for again and again while the service is away, with the notice standing.
    const qsizetype asked = server.requests().size();
    QVERIFY(!advanceUntil(
        *map, 30000, [&] { return map->notice() != Notice(notice); }, 1000));
    QVERIFY(server.requests().size() > asked);

    server.setMode(TileTestServer::Mode::Tiles);
    QVERIFY(advanceUntil(*map, 61000, [&] { return map->tilesShown() == map->tilesInView(); }));
    QCOMPARE(map->notice(), Notice::None);
    QVERIFY(map->noticeText().isEmpty());
}

void FlakyServiceTest::aFailedTileWaitsItsPauseAndNothingRunsOnceAllAreIn() {
    TileTestServer server;
    const TileId middle = tileAt(toWorldPixel(kVenue, 14), 14);
    const QString path = QString("/tiles/14/%1/%2.png").arg(middle.x).arg(middle.y);
    server.setRefusalStatus(503);
    server.refusePaths({path});
    auto map = venueMap(m_clock, server.tileUrl());
    const auto askedForMiddle = [&] {
        return std::count_if(server.requests().cbegin(), server.requests().cend(),
                             [&](const TileTestServer::Request& r) { return r.target.startsWith(path); }) -
               1;
    };
    QVERIFY(waitUntilIdle(*map));
    QCOMPARE(map->tilesShown(), map->tilesInView() - 1);
    QVERIFY(m_clock.hasTimers());
    // Not before half its first pause of a second, and by its end.
    m_clock.advance(499);
    QVERIFY(waitUntilIdle(*map));
    QCOMPARE(askedForMiddle(), 0);
    server.refusePaths({});
    m_clock.advance(501);
    QVERIFY(waitUntilIdle(*map));
    QCOMPARE(askedForMiddle(), 1);
    QCOMPARE(map->tilesShown(), map->tilesInView());
    // Idle, the map wakes for nothing: no timer of the map's is left.
    QVERIFY(!m_clock.hasTimers());
}

void FlakyServiceTest::refusedTilesAreNotAskedForAgain() {
    TileTestServer server(TileTestServer::Mode::Refuse);
    auto map = venueMap(m_clock, server.tileUrl());
    QVERIFY(waitUntilIdle(*map));
    QCOMPARE(map->notice(), Notice::Error);
    const qsizetype asked = server.requests().size();
    QVERIFY(!m_clock.hasTimers());
    m_clock.advance(120000);
    QVERIFY(waitUntilIdle(*map));
    QCOMPARE(server.requests().size(), asked);
}

// Only the tiles of the view answer for the map: tiles of the ring around it that arrive while
// every tile in view fails do not take the error away.
void FlakyServiceTest::aTileBeyondTheViewLeavesTheErrorNotice() {
    TileTestServer server;
    server.setRefusalStatus(503);
    server.refusePaths(venueViewPaths());
    auto map = venueMap(m_clock, server.tileUrl());
    QVERIFY(waitUntilIdle(*map));
    // The ring is asked for once the tiles in view are done, and comes.
    QVERIFY(requestedPaths(server).contains(venueViewPaths(MapView::kRing) - venueViewPaths()));
    QCOMPARE(map->tilesShown(), 0);
    QCOMPARE(map->notice(), Notice::Error);
    QCOMPARE(map->noticeText(), QString("The map service cannot be reached"));
}

void FlakyServiceTest::staleTilesStandInWhileTheServiceFails_data() {
    QTest::addColumn<QByteArray>("cacheControl");
    QTest::addColumn<bool>("tagged");
    // Kept with its tag, to be confirmed at every use.
    QTest::newRow("to be confirmed by its tag") << QByteArray("no-cache") << true;
    // Kept for an hour without a tag, an hour ago.
    QTest::newRow("its lifetime over, without a tag") << QByteArray("max-age=3600") << false;
}

void FlakyServiceTest::staleTilesStandInWhileTheServiceFails() {
    QFETCH(QByteArray, cacheControl);
    QFETCH(bool, tagged);
    TileTestServer server;
    server.setCacheControl(cacheControl);
    server.setSendsTags(tagged);
    visitWithTheServiceUp(server);
    if (QTest::currentTestFailed())
        return;
    if (!tagged) {
        for (const QString& name : QDir(m_cache->path()).entryList(QDir::Files)) {
            QFile file(m_cache->filePath(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // After the file's mark: the time its lifetime ends, here long past.
            uchar ended[8];
            qToBigEndian<qint64>(1, ended);
            file.seek(8);
            file.write(reinterpret_cast<const char*>(ended), sizeof(ended));
        }
    }
    server.setRefusalStatus(503);
    server.setMode(TileTestServer::Mode::Refuse);
    auto map = venueMap(m_clock, server.tileUrl(), m_cache->path());
    QVERIFY(waitUntilIdle(*map));
    QCOMPARE(map->tilesShown(), map->tilesInView());
    QCOMPARE(map->staleTilesShown(), map->tilesInView());
    QCOMPARE(map->notice(), Notice::None);
    // Replaced as soon as the service answers again.
    server.setMode(TileTestServer::Mode::Tiles);
    QVERIFY(advanceUntil(*map, 61000, [&] { return map->staleTilesShown() == 0; }));
    QCOMPARE(map->tilesShown(), map->tilesInView());
    QVERIFY(!m_clock.hasTimers());
}

QTEST_MAIN(FlakyServiceTest)
#include "test_mapview_flaky.moc"
