// The street data: the built-in neighbourhood reads and agrees with the venue and restaurant
// table, and data that is not as it should be is named in one line.
#include "StreetMap.h"
#include "WebMapScale.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cmath>

using namespace streettiles;
using namespace webmap;

namespace {

// Metres on the ground between two points of the world square near the venue's latitude.
double groundMetres(QPointF a, QPointF b, double latitude) {
    // The world square has sides of 1, so the gap is first scaled to pixels of level 0 and then to
    // metres with that level's scale at the given latitude.
    const QPointF gap = (a - b) * worldSize(0);
    return std::hypot(gap.x(), gap.y()) * metresPerPixel(latitude, 0);
}

// The distance to the nearest point on any segment of the line, not just to its corners. A line of
// fewer than two points has no segment and gives infinity.
double metresToLine(QPointF point, const QPolygonF& line, double latitude) {
    double nearest = INFINITY;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line.at(i);
        const QPointF ab = line.at(i + 1) - a;
        // How far along the segment the point's foot falls, from 0 at its start to 1 at its end.
        // For a segment from (0, 0) to (4, 0), the point (1, 3) gives 4 / 16 = 0.25, while (6, 3)
        // gives 24 / 16 = 1.5, which is clamped to 1 so that the end point is measured.
        const double t =
            std::clamp(QPointF::dotProduct(point - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
        nearest = std::min(nearest, groundMetres(point, a + t * ab, latitude));
    }
    return nearest;
}

// An unreadable file gives an empty object, so the count of restaurants in initTestCase() fails
// instead of later tests running over no rows.
QJsonObject venueTable() {
    QFile file(qEnvironmentVariable("QUILLON_SOURCE") + "/assets/data/venue.json");
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// A missing or non-numeric coordinate reads as 0, which puts the place far from the neighbourhood.
GeoPoint positionOf(const QJsonObject& place) {
    return {place.value("latitude").toDouble(), place.value("longitude").toDouble()};
}

// The first building of that name, or null. The pointer leads into the map's own list, so it holds
// only while the map lives and its buildings are not changed.
const Building* buildingNamed(const StreetMap& map, const QString& name) {
    const auto found = std::find_if(map.buildings.begin(), map.buildings.end(),
                                    [&](const Building& building) { return building.name == name; });
    return found == map.buildings.end() ? nullptr : &*found;
}

} // namespace

class TestTilesStreetData : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        auto map = readStreetMap(builtInStreetData());
        QVERIFY2(map.ok(), qPrintable(map.problem()));
        // The result is moved from here and must not be used afterwards; the tests share m_map.
        m_map = std::move(map).value();
        m_table = venueTable();
        QCOMPARE(m_table.value("restaurants").toArray().size(), 16);
    }

    void builtInNeighbourhood() {
        QCOMPARE(m_map.name, QStringLiteral("Saltmere Docks"));
        QCOMPARE(m_map.water.size(), std::size_t(2));
        QCOMPARE(m_map.parks.size(), std::size_t(2));
        // Outlines, lines and bounds are kept in the unit square, so latitude and longitude are
        // converted before any comparison.
        const QPointF venue = toUnit(positionOf(m_table.value("venue").toObject()));
        QVERIFY(m_map.bounds.contains(venue));
        // The pointer is checked before use because a missing name gives null.
        const Building* building = buildingNamed(m_map, "Quillon");
        QVERIFY(building);
        QCOMPARE(building->kind, BuildingKind::Venue);
        QVERIFY(building->outline.containsPoint(venue, Qt::OddEvenFill));
    }

    // Every address names a street of the map, and the restaurant stands beside it: off the
    // roadway, a building's depth from the line at most, in a building of its own name.
    void restaurantsBesideTheirStreets_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("street");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        for (const auto& value : m_table.value("restaurants").toArray()) {
            const QJsonObject row = value.toObject();
            const QString address = row.value("subtitle").toString();
            // Everything after the first space, so "12 Mill Lane" gives "Mill Lane". This relies
            // on the address starting with a house number, which the next check makes sure of.
            const QString street = address.section(' ', 1);
            QVERIFY2(QRegularExpression("^\\d+ ").match(address).hasMatch(), qPrintable(address));
            QTest::newRow(qPrintable(address)) << row.value("title").toString() << street
                                               << positionOf(row).latitude << positionOf(row).longitude;
        }
    }

    void restaurantsBesideTheirStreets() {
        QFETCH(QString, title);
        QFETCH(QString, street);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        const QPointF position = toUnit({latitude, longitude});
        const auto found = std::find_if(m_map.streets.begin(), m_map.streets.end(),
                                        [&](const Street& candidate) { return candidate.name == street; });
        QVERIFY2(found != m_map.streets.end(), qPrintable(street));
        // The latitude is the restaurant's own, since metres per pixel shrink away from the
        // equator.
        const double metres = metresToLine(position, found->line, latitude);
        // Both limits are exclusive: 12 metres keeps the place off the roadway, 30 keeps it within
        // a building's depth.
        QVERIFY2(metres > 12.0 && metres < 30.0, qPrintable(QString::number(metres)));
        // No other street runs closer: the address is the obvious one.
        for (const Street& other : m_map.streets)
            QVERIFY2(other.name == street || metresToLine(position, other.line, latitude) > metres,
                     qPrintable(other.name));
        // Buildings are found by the restaurant's title, not by its address, so the title in the
        // table and the name in the street data must match exactly.
        const Building* building = buildingNamed(m_map, title);
        QVERIFY(building);
        QCOMPARE(building->kind, BuildingKind::Restaurant);
        QVERIFY(building->outline.containsPoint(position, Qt::OddEvenFill));
    }

    void badData_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("problem");
        // These two pieces are sound data that several rows below share, so that the part added in
        // each row is what the reader complains about.
        const QByteArray water = R"("water": [{"name": "Pond", "outline": [[1, 1], [1, 2], [2, 2]]}])";
        const QByteArray lists = water + R"(, "parks": [], "buildings": [])";
        QTest::newRow("not JSON") << QByteArray("{\"water\": [") << "not a JSON object";
        QTest::newRow("a list, not an object") << QByteArray("[]") << "not a JSON object";
        // Parks, buildings and streets are all missing here, yet the expected message names only
        // 'parks': the reader stops at that list.
        QTest::newRow("a list missing") << "{" + water + "}"
                                        << "has no list 'parks'";
        // The number in the brackets is the entry's position in its list, counted from 0.
        QTest::newRow("a street of an unknown kind")
            << "{" + lists + R"(, "streets": [{"name": "A", "kind": "avenue", "points": [[1, 1], [1, 2]]}]})"
            << "streets[0] has the kind 'avenue', not one of main, street, lane, steps";
        QTest::newRow("a street of one point")
            << "{" + lists + R"(, "streets": [{"name": "A", "kind": "lane", "points": [[1, 1]]}]})"
            << "streets[0] needs at least 2 points";
        QTest::newRow("a street without a name")
            << "{" + lists + R"(, "streets": [{"kind": "lane", "points": [[1, 1], [1, 2]]}]})"
            << "streets[0] has no name";
        // Latitude comes first in a point and ends at 90, so 91 is off the world.
        QTest::newRow("a point off the world")
            << QByteArray(R"({"water": [{"outline": [[1, 1], [91, 2], [2, 2]]}], "parks": [], "streets": [],
                           "buildings": []})")
            << "water[0] has a point that is not [latitude, longitude]";
        // The "1" in quotes is a JSON string, and the reader must refuse it rather than turn it
        // into a number.
        QTest::newRow("a point of text")
            << QByteArray(R"({"water": [], "parks": [{"outline": [[1, 1], ["1", 2], [2, 2]]}], "streets": [],
                           "buildings": []})")
            << "parks[0] has a point that is not [latitude, longitude]";
        // Two points are enough for a street but not for an area, which needs three to enclose
        // anything.
        QTest::newRow("an area of two points")
            << QByteArray(R"({"water": [], "parks": [{"outline": [[1, 1], [2, 2]]}], "streets": [],
                           "buildings": []})")
            << "parks[0] needs at least 3 points";
    }

    void badData() {
        QFETCH(QByteArray, json);
        QFETCH(QString, problem);
        const auto map = readStreetMap(json);
        QVERIFY(!map.ok());
        // The expected text need only be part of the message, so wording around it may change
        // without breaking the rows.
        QVERIFY2(map.problem().contains(problem), qPrintable(map.problem()));
        QVERIFY(!map.problem().contains('\n'));
    }

private:
    StreetMap m_map;
    QJsonObject m_table;
};

// No application object is created, so tests added here cannot rely on one, for instance to draw
// text or run an event loop.
QTEST_APPLESS_MAIN(TestTilesStreetData)
#include "test_tiles_street_data.moc"
