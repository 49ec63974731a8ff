// The venue map through the real app: the loading pause, the live map with its 17 markers and
// their balloons, the static map without a network, and the Back key on each.

#include "AppRun.h"
#include "DataServer.h"

#include <QFile>
#include <QJsonArray>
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

// Adds the final quit itself, so a script has to end with a newline. The storage folder comes from
// the caller, which lets one test run the app twice over the same files.
AppResult run(const QString& screen, const QString& network, const QString& script, const QString& storage,
              const QString& settings = {}) {
    AppOptions options(storage);
    options.screen = screen;
    options.network = network;
    if (!settings.isEmpty())
        options.extra = {"--settings", settings};
    return runApp(options, script + "quit\n");
}

// Settings that point the map at a tile service on the port, with the key given.
QString tileSettings(const QTemporaryDir& dir, quint16 port, const QString& key) {
    // The file lies in the caller's temporary folder, so the path is good only while that folder
    // lives. A failed open ends the test program through qFatal, because QVERIFY returns without a
    // value and this function has to return one.
    QString path = dir.filePath("tiles.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // The key has to be the last arg(): it holds percent signs followed by digits, and a later
    // arg() would take those for place markers and put its own text into the key.
    file.write(QString("[map]\ntileUrl=http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png?key={key}\naccessKey=%2\n")
                   .arg(port)
                   .arg(key)
                   .toUtf8());
    // Leaving the function destroys the QFile, which flushes and closes it, so the settings are on
    // disk before the app starts.
    return path;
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

// Each test gives the app a storage folder of its own, so the tests do not depend on their order.
// The script runs to its end first; the checks then read the printed states and dumps by their
// position in it.
class MapTest : public QObject {
    Q_OBJECT

private slots:
    // The menu is centred, so on a display 540 wide its buttons stand (540 - 480) / 2 = 30 further
    // right: the tap goes to 155 instead of 125, and the dialog's x is 30.
    void thePauseLastsTwoSecondsAndKeepsTheMainMenusIdentifier() {
        QTemporaryDir storage;
        // Three states are printed: right after the tap, at 1999 ms, and at 1999 + 1 = 2000 ms.
        // The last two pin the end of the pause to the millisecond.
        const AppResult r =
            run("540x960", "none",
                "settle\ntap 155 445\ndump\nstate\nadvance 1999\nstate\nadvance 1\nstate\n", storage.path());
        const QJsonObject dump = r.dumps().first();
        QCOMPARE(element(dump, "statusMsg_txt").value("text").toString(),
                 QString::fromUtf8("Loading Map\u2026"));
        QCOMPARE(element(dump, "loadingDialog").value("x").toDouble(), 30.0);
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("main"));
        QVERIFY(r.states().at(0).value("map").isNull());
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("main"));
        QCOMPARE(r.states().at(2).value("screenID").toString(), QString("staticmap"));
    }

    // At 500 of the 2000 ms the identifier is still that of the menu and there is no map screen to
    // go back from, so Back ends the app with code 0 instead of just cancelling the pause.
    void backDuringThePauseEndsTheApp() {
        QTemporaryDir storage;
        const AppResult r =
            run("480x800", "none", "settle\ntap 125 445\nadvance 500\nkey back\n", storage.path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.printed("exit"));
    }

    // The expected x is half the width of the display, 480 / 2 = 240 and 540 / 2 = 270.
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
        // Here both connections are listed but down, which has to lead to the static map just as
        // the network "none" does in the pause test.
        const AppResult r =
            run(screen, "WIFI:down,mobile:down",
                "settle\n" + tap + "advance 2000\nstate\ndump\nkey back\nstate\n", storage.path());
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("staticmap"));
        QVERIFY(r.states().at(0).value("map").isNull());
        QCOMPARE(element(r.dumps().first(), "staticMap").value("x").toDouble(), x);
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("main"));
    }

    // The map takes the full width and what is left below its top edge at 102: 800 - 102 = 698 and
    // 960 - 102 = 858.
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
            run(screen, "WIFI:up", "settle\n" + tap + "advance 2000\nsettle\nstate\ndump\n", storage.path());
        QCOMPARE(r.states().first().value("screenID").toString(), QString("map"));
        const QJsonObject map = mapState(r, 0);
        QCOMPARE(map.value("zoom").toInt(), 14);
        QCOMPARE(map.value("markers").toInt(), 17);
        QCOMPARE(map.value("inputMode").toString(), QString("gesture"));
        // A millionth of a degree of latitude is about a tenth of a metre. QCOMPARE on doubles
        // would be far stricter and could fail on rounding alone.
        QVERIFY(std::abs(map.value("centerLatitude").toDouble() - 53.541873) < 1e-6);
        QVERIFY(std::abs(map.value("centerLongitude").toDouble() - 9.984261) < 1e-6);
        // Nothing answers on the tile service's address: the map says so in its own area.
        QCOMPARE(map.value("notice").toString(), QString("error"));
        const QJsonObject dump = r.dumps().first();
        const QJsonObject myMap = element(dump, "myMap");
        QCOMPARE(myMap.value("y").toDouble(), 102.0);
        QCOMPARE(myMap.value("width").toDouble(), width);
        QCOMPARE(myMap.value("height").toDouble(), height);
        // Markers are numbered from 0, so marker16 present and marker17 absent agree with the
        // count of 17.
        QVERIFY(element(dump, "myMap/marker16").value("visible").toBool());
        QVERIFY(element(dump, "myMap/marker17").isEmpty());
        // The venue's marker has its centre on the centre of the map.
        const QJsonObject venue = element(dump, "myMap/marker0");
        QCOMPARE(venue.value("width").toDouble(), 48.0);
        // Marker positions are relative to the map, not the screen, and 24 is half of the marker's
        // 48. At 480x800 this puts the marker at x 216 and y 325, for a centre of 240, 349.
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
        const QString settings = tileSettings(storage, tiles.port(), kDemoKey);
        // The first run starts with an empty storage folder, so its tiles have to come from the
        // server.
        const AppResult first = run("480x800", "WIFI:up", kToTheMap + "state\n", storage.path(), settings);
        const QJsonObject map = mapState(first, 0);
        QVERIFY2(map.value("notice").isNull(), qPrintable(first.errors));
        // With tiles of 256 pixels, the usual size, an area of 480 by 698 needs at least 2 columns
        // and 3 rows, so 6 tiles.
        QVERIFY(map.value("tilesShown").toInt() >= 6);
        const int fetched = tileRequests(tiles);
        // More tiles may be fetched than are shown, but not fewer, since nothing was stored before
        // this run.
        QVERIFY(fetched >= map.value("tilesShown").toInt());
        const AppResult second = run("480x800", "WIFI:up", kToTheMap + "state\n", storage.path(), settings);
        QCOMPARE(mapState(second, 0).value("tilesShown").toInt(), map.value("tilesShown").toInt());
        // The server has lived through both runs and its count has not grown, while the line above
        // shows that the second run drew as many tiles as the first.
        QCOMPARE(tileRequests(tiles), fetched);
    }

    // The server expects another key than the one in the settings. The map screen still opens,
    // without tiles, and the failure stays a notice within it.
    void aRefusedKeyIsAnErrorInTheMapArea() {
        DataServer tiles({"--tiles", "--map-key", kDemoKey});
        QTemporaryDir storage;
        const AppResult r = run("480x800", "WIFI:up", kToTheMap + "state\n", storage.path(),
                                tileSettings(storage, tiles.port(), "another%2Fkey"));
        QCOMPARE(r.states().first().value("screenID").toString(), QString("map"));
        QCOMPARE(mapState(r, 0).value("notice").toString(), QString("error"));
        QCOMPARE(mapState(r, 0).value("tilesShown").toInt(), 0);
    }

    // The map's gestures through the driver's touch points: a double tap zooms in, a two-finger
    // tap zooms out, a one-finger drag pans without glide.
    void gesturesReachTheMap() {
        QTemporaryDir storage;
        // The four states follow the double tap, the two-finger tap, the drag with a second's
        // wait, and a last drag that begins and ends at the same point and so must not move the
        // map.
        const AppResult r = run(
            "480x800", "WIFI:up",
            kToTheMap + "tap 100 300\nadvance 100\ntap 100 300\nadvance 400\nstate\n"
                        "touch begin 200 500 0\ntouch begin 280 500 1\ntouch end 200 500 0\n"
                        "touch end 280 500 1\nadvance 400\nstate\n"
                        "drag 240 600 240 500 200\nadvance 1000\nstate\ndrag 240 500 240 500 100\nstate\n",
            storage.path());
        QCOMPARE(mapState(r, 0).value("zoom").toInt(), 15);
        QCOMPARE(mapState(r, 1).value("zoom").toInt(), 14);
        // The baseline is the centre after both zooms, not the venue, so a shift caused by the
        // zooming cannot be mistaken for the pan.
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
        const AppResult first = run("480x800", "WIFI:up", kToTheMap + "dump\n", storage.path());
        // The first run serves only to learn where marker1 stands; the second run, on the same
        // display size, taps there.
        const QJsonObject restaurant = element(first.dumps().first(), "myMap/marker1");
        // Taps use screen coordinates, hence sceneX and sceneY. Adding 15 aims at the middle of a
        // marker of 30 by 31.
        const double rx = restaurant.value("sceneX").toDouble() + 15;
        const double ry = restaurant.value("sceneY").toDouble() + 15;
        // The map's centre on the screen is 240, 102 + 698 / 2 = 451. Bringing the restaurant
        // there moves everything by 240 - rx and 451 - ry, the venue included: with rx at 200 the
        // venue ends up at x 280. The 600 ms let the glide end before the second tap.
        const AppResult r =
            run("480x800", "WIFI:up",
                kToTheMap + QString("tap %1 %2\nadvance 600\ndump\ntap %3 %4\nadvance 600\ndump\n")
                                .arg(rx)
                                .arg(ry)
                                .arg(240 + 240 - rx)
                                .arg(451 + 451 - ry),
                storage.path());
        const QString html = element(r.dumps().at(0), "myMap/balloon").value("html").toString();
        // The name has to come first and in bold, the address last; what stands between them is
        // not checked.
        QVERIFY2(html.startsWith(QString::fromUtf8("<b>Hadley\u2019s Oyster & Ale House</b>")),
                 qPrintable(html));
        QVERIFY(html.endsWith("3 Ropewalk Quay"));
        const QString second = element(r.dumps().at(1), "myMap/balloon").value("html").toString();
        QVERIFY2(second.startsWith("<b>Quillon</b>"), qPrintable(second));
    }

    void backLeavesNoMapAndTheMenuAnswersAgain() {
        QTemporaryDir storage;
        // State 0 is the menu after Back, state 1 the second map, and state 2 the schedule, opened
        // by a tap after the second Back to show that the menu takes touches again.
        const AppResult r =
            run("480x800", "WIFI:up",
                kToTheMap + "key back\nstate\ndump\ntap 125 445\nadvance 2000\nsettle\nstate\n"
                            "key back\ntap 125 225\nstate\n",
                storage.path());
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
