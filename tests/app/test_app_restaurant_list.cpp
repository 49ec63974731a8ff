// The restaurants as a list: the venue first, then every restaurant of the venue table by its
// straight-line distance from the venue, rounded to 10 m.

#include "RestaurantList.h"

#include <QSet>
#include <QTest>

class RestaurantListTest : public QObject {
    Q_OBJECT

private slots:
    void theVenueThenTheNearestFirst() {
        const QList<PlaceRow> rows = restaurantList();
        QCOMPARE(rows.size(), 17);
        QVERIFY(rows.first().isVenue);
        QCOMPARE(rows.first().place, &venue());
        QCOMPARE(rows.first().metres, 0);
        QCOMPARE(rows.first().distanceText, QString("Venue"));
        QSet<const MapPlace*> places;
        for (qsizetype i = 1; i < rows.size(); ++i) {
            QVERIFY(!rows[i].isVenue);
            QVERIFY(rows[i - 1].metres <= rows[i].metres);
            QCOMPARE(rows[i].metres % 10, 0);
            QVERIFY(std::abs(rows[i].metres - distanceMetres(venue(), *rows[i].place)) <= 5);
            places.insert(rows[i].place);
        }
        QCOMPARE(places.size(), 16);
        // The nearest and the farthest of the table, as a map measures them.
        QCOMPARE(QString::fromUtf8(rows[1].place->title), QString("The Quayside Bistro"));
        QCOMPARE(rows[1].distanceText, QString("130 m"));
        QCOMPARE(QString::fromUtf8(rows.last().place->title), QString("Casa Alvarado"));
        QCOMPARE(rows.last().distanceText, QString("1,150 m"));
    }

    void distances_data() {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("metres");
        // A degree of latitude is the same everywhere on a sphere; a degree of longitude shrinks
        // with the cosine of the latitude.
        QTest::newRow("the same place") << 53.541873 << 9.984261 << 0.0;
        QTest::newRow("a thousandth of a degree north") << 53.542873 << 9.984261 << 111.195;
        QTest::newRow("a thousandth of a degree east") << 53.541873 << 9.985261 << 66.075;
    }
    void distances() {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, metres);
        const MapPlace there{"", "", latitude, longitude};
        QVERIFY2(std::abs(distanceMetres(venue(), there) - metres) < 0.01,
                 qPrintable(QString::number(distanceMetres(venue(), there), 'f', 3)));
    }
};

QTEST_APPLESS_MAIN(RestaurantListTest)
#include "test_app_restaurant_list.moc"
