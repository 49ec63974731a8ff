// The restaurants as a list through the real app: the venue first and the restaurants nearest
// first with their numbers on the static map, a tap with and without a network (the live map
// centred on the place with its balloon open, or the static map with its pin marked), Back to
// the list, and the maps' List button.

#include "AppRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kOpenList = QStringLiteral("key menu\nadvance 400\nact Restaurants Press\n");

AppResult run(const QString& network, const QString& script) {
    QTemporaryDir storage;
    AppOptions options(storage.path());
    options.network = network;
    return runApp(options, "settle\n" + script + "quit\n");
}

// The places of the venue table, by name.
QJsonObject placeNamed(const QString& name) {
    QFile file(qEnvironmentVariable("QUILLON_SOURCE") + "/assets/data/venue.json");
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the venue table");
    const QJsonObject venue = QJsonDocument::fromJson(file.readAll()).object();
    for (const auto& v : venue.value("restaurants").toArray()) {
        if (v.toObject().value("title").toString() == name)
            return v.toObject();
    }
    return {};
}

QString text(const QJsonObject& dump, const QString& path) {
    return element(dump, path).value("text").toString();
}

} // namespace

class RestaurantsTest : public QObject {
    Q_OBJECT

private slots:
    void theVenueThenTheRestaurantsNearestFirst() {
        const AppResult r = run("none", kOpenList + "state\ndump\nkey back\nstate\n");
        QCOMPARE(r.exitCode, 0);
        const QJsonArray rows = r.states().at(0).value("restaurants").toArray();
        QCOMPARE(rows.size(), 17);
        QCOMPARE(rows.first().toObject().value("name").toString(), QString("Quillon"));
        QCOMPARE(rows.first().toObject().value("distance").toInt(), 0);
        QCOMPARE(rows.at(1).toObject().value("name").toString(), QString("The Quayside Bistro"));
        int last = 0;
        for (const auto& row : rows) {
            const int metres = row.toObject().value("distance").toInt();
            QVERIFY(metres >= last);
            QCOMPARE(metres % 10, 0);
            last = metres;
        }
        // Each restaurant carries its number on the static map; the venue its pin.
        const QJsonObject dump = r.dumps().first();
        QVERIFY(element(dump, "restaurantList_mc/place0/venuePin").value("visible").toBool());
        QCOMPARE(text(dump, "restaurantList_mc/place0/placeDistance_txt"), QString("Venue"));
        QCOMPARE(text(dump, "restaurantList_mc/place1/placeNumber_txt"), QString("1"));
        QCOMPARE(text(dump, "restaurantList_mc/place16/placeNumber_txt"), QString("16"));
        QCOMPARE(text(dump, "restaurantList_mc/place1/placeDistance_txt"), QString("130 m"));
        QCOMPARE(text(dump, "restaurantList_mc/place2/placeAddress_txt"), QString("3 Ropewalk Quay"));
        // Off its screen, the list is null.
        QVERIFY(r.states().at(1).value("restaurants").isNull());
    }

    // Without a network the static map marks the place's pin; Back returns to the list, scrolled
    // where it was, and Back again to where the list was opened from.
    void aTapWithoutANetworkMarksThePinOnTheStaticMap() {
        const AppResult r = run("none", "tap 125 225\n" + kOpenList +
                                            "drag 240 700 240 500 300 10\nadvance 3000\ndump\ntap 240 420\n"
                                            "dump\nstate\nkey back\ndump\nkey back\nstate\n");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("staticmap"));
        const QJsonObject mark = element(r.dumps().at(1), "staticMapMark");
        QVERIFY(mark.value("visible").toBool());
        QCOMPARE(element(r.dumps().at(2), "restaurantList_mc").value("y").toDouble(),
                 element(r.dumps().at(0), "restaurantList_mc").value("y").toDouble());
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("schedule"));
        // Opened for no place, the static map marks none.
        const AppResult plain = run("none", "tap 125 445\nadvance 2000\ndump\n");
        QVERIFY(!element(plain.dumps().first(), "staticMapMark").value("visible").toBool());
    }

    // With a network, the live map centred on the place at level 16 with its balloon open.
    void aTapWithANetworkCentresTheLiveMapOnThePlace() {
        const AppResult r =
            run("WIFI:up", kOpenList + "tap 240 300\nadvance 1000\nstate\ndump\nkey back\nstate\n");
        QCOMPARE(r.exitCode, 0);
        const QJsonObject map = r.states().at(0).value("map").toObject();
        const QJsonObject bistro = placeNamed("The Quayside Bistro");
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("map"));
        QCOMPARE(map.value("zoom").toInt(), 16);
        QVERIFY(qAbs(map.value("centerLatitude").toDouble() - bistro.value("latitude").toDouble()) < 1e-6);
        QVERIFY(qAbs(map.value("centerLongitude").toDouble() - bistro.value("longitude").toDouble()) < 1e-6);
        const QString html = element(r.dumps().first(), "myMap/balloon").value("html").toString();
        QVERIFY2(html.startsWith("<b>The Quayside Bistro</b>"), qPrintable(html));
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("restaurants"));
    }

    void theMapsListButtonOpensTheList_data() {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("map");
        QTest::newRow("live map") << "WIFI:up"
                                  << "map";
        QTest::newRow("static map") << "none"
                                    << "staticmap";
    }
    void theMapsListButtonOpensTheList() {
        QFETCH(QString, network);
        QFETCH(QString, map);
        const AppResult r =
            run(network, "tap 125 445\nadvance 2000\nstate\ntap 58 766\nstate\nkey back\nstate\n"
                         "act List Press\nstate\nkey back\nkey back\nstate\n");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.states().at(0).value("screenID").toString(), map);
        // A tap on the button goes to it, not to the map under it; Back returns to the map.
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("restaurants"));
        QCOMPARE(r.states().at(2).value("screenID").toString(), map);
        // A screen reader presses it too.
        QCOMPARE(r.states().at(3).value("screenID").toString(), QString("restaurants"));
        QCOMPARE(r.states().at(4).value("screenID").toString(), QString("main"));
    }
};

QTEST_GUILESS_MAIN(RestaurantsTest)
#include "test_app_restaurants.moc"
