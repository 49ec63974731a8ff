// The venue map through the real app: the loading pause, the live map with its 17 markers and
// their balloons, the static map without a network, and the Back key on each; its notice as a
// screen reader hears it and where it stands; tiles asked for again on the app's clock, and a
// damaged tile cache. Every service it reaches is the test's own, on a port chosen at run time.

#include "AppRun.h"
#include "DataServer.h"
#include "TileMath.h"
#include "TileTestServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opens the map from the main menu and waits out the pause.
const QString kToTheMap = QStringLiteral("settle\ntap 125 445\nadvance 2000\nsettle\n");

// Gives the map part of the state printed i-th by the script, counting from 0. A null map turns
// into an empty object here, whose numbers read as 0, so the tests that expect no map ask isNull()
// on the state itself.
QJsonObject mapState(const AppResult& r, qsizetype i) {
    return r.states().at(i).value("map").toObject();
}

// The same text goes to the server's --map-key and into the settings file; the tiles come when the
// two agree.
const QString kDemoKey = QStringLiteral("Qk9%2BdemoKey%2Fquillon2012%3D%3D1");

// A port on 127.0.0.1 where nothing listens: one the system handed out a moment ago.
quint16 closedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("cannot find a free port");
    return probe.serverPort();
}

// Settings that point every service of the app at the port (the tiles with the key given), so
// that nothing listening on the default port changes a run; a request gives up after 2 s, so
// that a silent service ends a settle soon.
QString settingsFor(const QTemporaryDir& dir, quint16 port, const QString& key = kDemoKey) {
    QString path = dir.filePath("services.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(
        QString("[update]\nbaseUrl=http://127.0.0.1:%1/clients/mobile/quillon/2012/\n"
                "[survey]\nserviceUrl=http://127.0.0.1:%1\n"
                "[map]\ntileUrl=http://127.0.0.1:%1/tiles/{z}/{x}/{y}{scale}.png?key={key}\naccessKey=%2\n"
                "[network]\ntimeoutMs=2000\n")
            .arg(port)
            .arg(key)
            .toUtf8());
    return path;
}

// A run of the app on the storage folder, with settings that point its services at `port`, or
// at a port where nothing listens.
AppResult run(const QString& screen, const QString& network, const QString& script,
              const QTemporaryDir& storage, std::optional<quint16> port = std::nullopt,
              const QString& key = kDemoKey, const QStringList& extra = {}) {
    AppOptions options(storage.path());
    options.screen = screen;
    options.network = network;
    options.extra = QStringList{"--settings", settingsFor(storage, port ? *port : closedPort(), key)} + extra;
    return runApp(options, script + "quit\n");
}

// The object of that role anywhere in an `accessible` line; an empty object when absent.
QJsonObject objectWithRole(const QJsonArray& objects, const QString& role) {
    for (const auto& v : objects) {
        QJsonObject o = v.toObject();
        if (o.value("role").toString() == role)
            return o;
        if (QJsonObject inside = objectWithRole(o.value("children").toArray(), role); !inside.isEmpty())
            return inside;
    }
    return {};
}

QRectF rectOf(const QJsonObject& element) {
    return {element.value("sceneX").toDouble(), element.value("sceneY").toDouble(),
            element.value("width").toDouble(), element.value("height").toDouble()};
}

// The tiles in view of the 480 × 698 map centred on the venue at level 14.
int tilesInVenueView() {
    const QRectF view(mapview::toWorldPixel({53.541873, 9.984261}, 14) - QPointF(240, 349), QSizeF(480, 698));
    return int(mapview::tilesCovering(view, 14, 0).size());
}

// The count covers the server's requests so far, not those since the last call; two equal counts
// mean that no tile was asked for in between.
int tileRequests(DataServer& server) {
    int count = 0;
    for (const QString& path : server.requests())
        count += path.startsWith("/tiles/") ? 1 : 0;
    return count;
}

} // namespace

class MapTest : public QObject {
    Q_OBJECT

private slots:
    void thePauseLastsTwoSecondsAndKeepsTheMainMenusIdentifier() {
        QTemporaryDir storage;
        const AppResult r =
            run("540x960", "none",
                "settle\ntap 155 445\ndump\nstate\nadvance 1999\nstate\nadvance 1\nstate\n", storage);
        const QJsonObject dump = r.dumps().first();
        QCOMPARE(element(dump, "statusMsg_txt").value("text").toString(),
                 QString::fromUtf8("Loading Map\u2026"));
        QCOMPARE(element(dump, "loadingDialog").value("x").toDouble(), 30.0);
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("main"));
        QVERIFY(r.states().at(0).value("map").isNull());
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("main"));
        QCOMPARE(r.states().at(2).value("screenID").toString(), QString("staticmap"));
    }

    void backDuringThePauseEndsTheApp() {
        QTemporaryDir storage;
        const AppResult r = run("480x800", "none", "settle\ntap 125 445\nadvance 500\nkey back\n", storage);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.printed("exit"));
    }

    void withoutANetworkTheStaticMapStandsInTheMiddle_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<double>("x");
        QTest::newRow("480") << "480x800" << 240.0;
        QTest::newRow("540") << "540x960" << 270.0;
    }
    void withoutANetworkTheStaticMapStandsInTheMiddle() {
        QFETCH(QString, screen);
        QFETCH(double, x);
        QTemporaryDir storage;
        const QString tap = screen == "480x800" ? "tap 125 445\n" : "tap 155 445\n";
        const AppResult r = run(screen, "WIFI:down,mobile:down",
                                "settle\n" + tap + "advance 2000\nstate\ndump\nkey back\nstate\n", storage);
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("staticmap"));
        QVERIFY(r.states().at(0).value("map").isNull());
        QCOMPARE(element(r.dumps().first(), "staticMap").value("x").toDouble(), x);
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("main"));
    }

    void theLiveMapIsCentredOnTheVenueWithSeventeenMarkers_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("480") << "480x800" << 480.0 << 698.0;
        QTest::newRow("540") << "540x960" << 540.0 << 858.0;
    }
    void theLiveMapIsCentredOnTheVenueWithSeventeenMarkers() {
        QFETCH(QString, screen);
        QFETCH(double, width);
        QFETCH(double, height);
        QTemporaryDir storage;
        const QString tap = screen == "480x800" ? "tap 125 445\n" : "tap 155 445\n";
        const AppResult r =
            run(screen, "WIFI:up", "settle\n" + tap + "advance 2000\nsettle\nstate\ndump\n", storage);
        QCOMPARE(r.states().first().value("screenID").toString(), QString("map"));
        const QJsonObject map = mapState(r, 0);
        QCOMPARE(map.value("zoom").toInt(), 14);
        QCOMPARE(map.value("markers").toInt(), 17);
        QCOMPARE(map.value("inputMode").toString(), QString("gesture"));
        QVERIFY(std::abs(map.value("centerLatitude").toDouble() - 53.541873) < 1e-6);
        QVERIFY(std::abs(map.value("centerLongitude").toDouble() - 9.984261) < 1e-6);
        // Nothing answers on the tile service's address: the map says so in its own area.
        QCOMPARE(map.value("notice").toString(), QString("error"));
        const QJsonObject dump = r.dumps().first();
        const QJsonObject myMap = element(dump, "myMap");
        QCOMPARE(myMap.value("y").toDouble(), 102.0);
        QCOMPARE(myMap.value("width").toDouble(), width);
        QCOMPARE(myMap.value("height").toDouble(), height);
        QVERIFY(element(dump, "myMap/marker16").value("visible").toBool());
        QVERIFY(element(dump, "myMap/marker17").isEmpty());
        // The venue's marker has its centre on the centre of the map.
        const QJsonObject venue = element(dump, "myMap/marker0");
        QCOMPARE(venue.value("width").toDouble(), 48.0);
        QCOMPARE(venue.value("x").toDouble() + 24, width / 2);
        QCOMPARE(venue.value("y").toDouble() + 24, height / 2);
        QCOMPARE(element(dump, "myMap/marker1").value("width").toDouble(), 30.0);
        QCOMPARE(element(dump, "myMap/marker1").value("height").toDouble(), 31.0);
    }

    // Against the real tile service: the map draws its tiles, and a second visit draws them from
    // the cache without asking again.
    void theTilesOfTheServiceAreShownAndKept() {
        DataServer tiles({"--tiles", "--map-key", kDemoKey});
        QTemporaryDir storage;
        const AppResult first = run("480x800", "WIFI:up", kToTheMap + "state\n", storage, tiles.port());
        const QJsonObject map = mapState(first, 0);
        QVERIFY2(map.value("notice").isNull(), qPrintable(first.errors));
        QVERIFY(map.value("tilesShown").toInt() >= 6);
        const int fetched = tileRequests(tiles);
        QVERIFY(fetched >= map.value("tilesShown").toInt());
        const AppResult second = run("480x800", "WIFI:up", kToTheMap + "state\n", storage, tiles.port());
        QCOMPARE(mapState(second, 0).value("tilesShown").toInt(), map.value("tilesShown").toInt());
        QCOMPARE(tileRequests(tiles), fetched);
    }

    // A display of twice the density asks the service for its tiles of twice the resolution,
    // and one of a plain density for the plain ones.
    void tilesComeAtTheDisplaysDensity_data() {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<bool>("sharper");
        QTest::newRow("1") << "1" << false;
        QTest::newRow("1.5") << "1.5" << false;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("3") << "3" << true;
    }

    void tilesComeAtTheDisplaysDensity() {
        QFETCH(QString, scale);
        QFETCH(bool, sharper);
        DataServer tiles({"--tiles", "--map-key", kDemoKey});
        QTemporaryDir storage;
        const AppResult r = run("480x800", "WIFI:up", kToTheMap + "state\n", storage, tiles.port(), kDemoKey,
                                {"--scale", scale});
        QVERIFY2(mapState(r, 0).value("notice").isNull(), qPrintable(r.errors));
        QVERIFY(mapState(r, 0).value("tilesShown").toInt() >= 6);
        int plain = 0;
        int sharp = 0;
        for (const QString& request : tiles.requests()) {
            const QString path = request.section('?', 0, 0);
            sharp += path.startsWith("/tiles/") && path.endsWith("@2x.png");
            plain += path.startsWith("/tiles/") && !path.endsWith("@2x.png");
        }
        QCOMPARE(sharp > 0, sharper);
        QCOMPARE(plain > 0, !sharper);
    }

    void aRefusedKeyIsAnErrorInTheMapArea() {
        DataServer tiles({"--tiles", "--map-key", kDemoKey});
        QTemporaryDir storage;
        const AppResult r =
            run("480x800", "WIFI:up", kToTheMap + "state\n", storage, tiles.port(), "another%2Fkey");
        QCOMPARE(r.states().first().value("screenID").toString(), QString("map"));
        QCOMPARE(mapState(r, 0).value("notice").toString(), QString("error"));
        QCOMPARE(mapState(r, 0).value("tilesShown").toInt(), 0);
    }

    // The map's gestures through the driver's touch points: a double tap zooms in, a two-finger
    // tap zooms out, a one-finger drag pans without glide.
    void gesturesReachTheMap() {
        QTemporaryDir storage;
        const AppResult r = run(
            "480x800", "WIFI:up",
            kToTheMap + "tap 100 300\nadvance 100\ntap 100 300\nadvance 400\nstate\n"
                        "touch begin 200 500 0\ntouch begin 280 500 1\ntouch end 200 500 0\n"
                        "touch end 280 500 1\nadvance 400\nstate\n"
                        "drag 240 600 240 500 200\nadvance 1000\nstate\ndrag 240 500 240 500 100\nstate\n",
            storage);
        QCOMPARE(mapState(r, 0).value("zoom").toInt(), 15);
        QCOMPARE(mapState(r, 1).value("zoom").toInt(), 14);
        const double before = mapState(r, 1).value("centerLatitude").toDouble();
        const double panned = mapState(r, 2).value("centerLatitude").toDouble();
        // Dragged up by 100 px: the map moved with the finger, south, and stayed there.
        QVERIFY(panned < before);
        QCOMPARE(mapState(r, 3).value("centerLatitude").toDouble(), panned);
    }

    void aMarkersBalloonShowsItsNameAndAddress() {
        QTemporaryDir storage;
        // marker1 is the first restaurant; a tap on it opens its balloon and glides it to the
        // centre, where the venue's marker was; a tap on the venue, moved as far, replaces it.
        const AppResult first = run("480x800", "WIFI:up", kToTheMap + "dump\n", storage);
        const QJsonObject restaurant = element(first.dumps().first(), "myMap/marker1");
        const double rx = restaurant.value("sceneX").toDouble() + 15;
        const double ry = restaurant.value("sceneY").toDouble() + 15;
        const AppResult r =
            run("480x800", "WIFI:up",
                kToTheMap + QString("tap %1 %2\nadvance 600\ndump\ntap %3 %4\nadvance 600\ndump\n")
                                .arg(rx)
                                .arg(ry)
                                .arg(240 + 240 - rx)
                                .arg(451 + 451 - ry),
                storage);
        const QString html = element(r.dumps().at(0), "myMap/balloon").value("html").toString();
        QVERIFY2(html.startsWith(QString::fromUtf8("<b>Hadley\u2019s Oyster & Ale House</b>")),
                 qPrintable(html));
        QVERIFY(html.endsWith("3 Ropewalk Quay"));
        const QString second = element(r.dumps().at(1), "myMap/balloon").value("html").toString();
        QVERIFY2(second.startsWith("<b>Quillon</b>"), qPrintable(second));
    }

    // The venue's pin is drawn above the restaurants' near it, and where one covers it, a tap
    // opens the venue.
    void theVenuesPinIsOnTop() {
        QTemporaryDir storage;
        const AppResult first = run("480x800", "WIFI:up", kToTheMap + "dump\n", storage);
        const QRectF venue = rectOf(element(first.dumps().first(), "myMap/marker0"));
        QPointF overlap;
        for (int i = 1; i <= 16 && overlap.isNull(); ++i) {
            const QRectF shared =
                venue & rectOf(element(first.dumps().first(), QString("myMap/marker%1").arg(i)));
            if (shared.width() > 4 && shared.height() > 4)
                overlap = shared.center();
        }
        QVERIFY2(!overlap.isNull(), "a restaurant's pin overlaps the venue's");
        const AppResult r =
            run("480x800", "WIFI:up",
                kToTheMap + QString("tap %1 %2\ndump\n").arg(overlap.x()).arg(overlap.y()), storage);
        const QString html = element(r.dumps().first(), "myMap/balloon").value("html").toString();
        QVERIFY2(html.startsWith("<b>Quillon</b>"), qPrintable(html));
    }

    // A screen reader hears the map's notice as a status: loading while no tile has come, then
    // why there is no map.
    void theNoticeIsAStatusToAScreenReader() {
        TileTestServer tiles(TileTestServer::Mode::Silent);
        QTemporaryDir storage;
        const AppResult r = run("480x800", "WIFI:up",
                                "settle\ntap 125 445\nadvance 2000\naccessible\nsettle\naccessible\nstate\n",
                                storage, tiles.port());
        const PrintedLines trees = r.linesWith("accessible");
        QCOMPARE(trees.size(), 2);
        const QJsonObject loading = objectWithRole(trees.at(0).value("accessible").toArray(), "StatusBar");
        QCOMPARE(loading.value("name").toString(), QString::fromUtf8("Loading map\u2026"));
        // Within the map area, under the header.
        const QJsonArray rect = loading.value("rect").toArray();
        QVERIFY(rect.at(1).toDouble() >= 102);
        QVERIFY(rect.at(0).toDouble() >= 0 && rect.at(0).toDouble() + rect.at(2).toDouble() <= 480);
        // The silent service's requests ran out of time.
        const QJsonObject error = objectWithRole(trees.at(1).value("accessible").toArray(), "StatusBar");
        QCOMPARE(error.value("name").toString(), QString("The map service cannot be reached"));
        QCOMPARE(mapState(r, 0).value("notice").toString(), QString("error"));
    }

    // The notice stands where it covers no marker and no open balloon, on every screen size.
    void theNoticeCoversNoMarkerNorTheBalloon_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QPoint>("mapButton");
        QTest::newRow("480 × 800") << "480x800" << QPoint(125, 445);
        QTest::newRow("480 × 640") << "480x640" << QPoint(125, 445);
        QTest::newRow("1080 × 1920") << "1080x1920" << QPoint(425, 445);
    }
    void theNoticeCoversNoMarkerNorTheBalloon() {
        QFETCH(QString, screen);
        QFETCH(QPoint, mapButton);
        QTemporaryDir storage;
        const QString toTheMap =
            QString("settle\ntap %1 %2\nadvance 2000\nsettle\n").arg(mapButton.x()).arg(mapButton.y());
        const AppResult first = run(screen, "WIFI:up", toTheMap + "dump\n", storage);
        const QRectF venue = rectOf(element(first.dumps().first(), "myMap/marker0"));
        QVERIFY(!venue.isEmpty());
        const AppResult r = run(
            screen, "WIFI:up",
            toTheMap +
                QString("dump\ntap %1 %2\nadvance 600\ndump\n").arg(venue.center().x()).arg(venue.top() + 6),
            storage);
        for (qsizetype d = 0; d < 2; ++d) {
            const QJsonObject dump = r.dumps().at(d);
            const QRectF notice = rectOf(element(dump, "myMap/notice"));
            QVERIFY(!notice.isEmpty());
            QVERIFY(rectOf(element(dump, "myMap")).contains(notice));
            for (int i = 0; i <= 16; ++i) {
                const QRectF marker = rectOf(element(dump, QString("myMap/marker%1").arg(i)));
                QVERIFY2(!notice.intersects(marker), qPrintable(QString("marker%1").arg(i)));
            }
            const QJsonObject balloon = element(dump, "myMap/balloon");
            QCOMPARE(balloon.isEmpty(), d == 0);
            if (!balloon.isEmpty())
                QVERIFY(!notice.intersects(rectOf(balloon)));
        }
    }

    // Tiles that failed are asked for again on the app's clock, which only the driver moves:
    // the first requests of the view all fail, the ring around it comes (and says nothing), and
    // a second later the view is whole.
    void failedTilesAreAskedForAgainOnTheAppsClock() {
        TileTestServer tiles;
        tiles.setRefusalStatus(503);
        const int inView = tilesInVenueView();
        tiles.refuseNext(inView);
        QTemporaryDir storage;
        const AppResult r = run("480x800", "WIFI:up",
                                kToTheMap + "state\naccessible\nadvance 1000\nsettle\nstate\naccessible\n",
                                storage, tiles.port());
        QCOMPARE(mapState(r, 0).value("notice").toString(), QString("error"));
        QCOMPARE(mapState(r, 0).value("tilesShown").toInt(), 0);
        QVERIFY(tiles.requests().size() > 2 * qsizetype(inView));
        QCOMPARE(mapState(r, 1).value("tilesShown").toInt(), inView);
        QVERIFY(mapState(r, 1).value("notice").isNull());
        const PrintedLines trees = r.linesWith("accessible");
        QCOMPARE(
            objectWithRole(trees.at(0).value("accessible").toArray(), "StatusBar").value("name").toString(),
            QString("The map service cannot be reached"));
        QVERIFY(objectWithRole(trees.at(1).value("accessible").toArray(), "StatusBar").isEmpty());
    }

    // A damaged tile in the cache is removed with one line of the app's own; the picture
    // libraries print nothing.
    void aDamagedTileCacheIsToldOfInOneLineEach() {
        TileTestServer tiles;
        QTemporaryDir storage;
        const AppResult first = run("480x800", "WIFI:up", kToTheMap + "state\n", storage, tiles.port());
        QCOMPARE(mapState(first, 0).value("tilesShown").toInt(), tilesInVenueView());
        const QDir cache(storage.filePath("cache/tiles"));
        const QStringList files = cache.entryList(QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString& name : files) {
            QFile file(cache.filePath(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.resize(file.size() / 2);
        }
        const AppResult second = run("480x800", "WIFI:up", kToTheMap + "state\n", storage, tiles.port());
        QCOMPARE(mapState(second, 0).value("tilesShown").toInt(), tilesInVenueView());
        // The test's tile service has no update for the app, which says so too.
        const QStringList lines = second.errors.split('\n', Qt::SkipEmptyParts);
        for (const QString& line : lines)
            QVERIFY2(line.startsWith("quillon-guide: "), qPrintable(line));
        QCOMPARE(lines.filter("quillon-guide: map tile cache: removed the damaged tile ").size(),
                 files.size());
    }

    void backLeavesNoMapAndTheMenuAnswersAgain() {
        QTemporaryDir storage;
        const AppResult r =
            run("480x800", "WIFI:up",
                kToTheMap + "key back\nstate\ndump\ntap 125 445\nadvance 2000\nsettle\nstate\n"
                            "key back\ntap 125 225\nstate\n",
                storage);
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("main"));
        QVERIFY(r.states().at(0).value("map").isNull());
        QVERIFY(element(r.dumps().first(), "myMap").isEmpty());
        // A second visit builds a new map with 17 markers, not 34.
        QCOMPARE(mapState(r, 1).value("markers").toInt(), 17);
        QCOMPARE(r.states().at(2).value("screenID").toString(), QString("schedule"));
    }
};

// A core application is enough here: the tests read what the app printed and open no window of
// their own.
QTEST_GUILESS_MAIN(MapTest)
#include "test_app_map.moc"
