// The arithmetic of the web-map scale: where a point lies at a level, which tile holds it, and
// which tiles exist.
#include "TileScale.h"

#include <QTest>
#include <cmath>

using namespace streettiles;

// Each test is a pair: the _data() slot fills a table and Qt Test runs the slot of the same name
// once for each row. The class keeps no state, so the tests can run alone and in any order.
class TestTilesScale : public QObject {
    Q_OBJECT

private slots:
    void tileOfPoint_data() {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<qint64>("x");
        QTest::addColumn<qint64>("y");
        QTest::addColumn<double>("pixelX");
        QTest::addColumn<double>("pixelY");
        // Tile and pixel belong together through a tile side of 256: 2213477.07 / 256 is 8646.4,
        // so the tile is 8646 and the point lies about 101 pixels into it.
        QTest::newRow("venue at 14") << 53.541873 << 9.984261 << 14 << qint64(8646) << qint64(5295)
                                     << 2213477.0718 << 1355745.3045;
        // Each level doubles the scale, so four levels on the pixel coordinates are 16 times those
        // at 14.
        QTest::newRow("venue at 18") << 53.541873 << 9.984261 << 18 << qint64(138342) << qint64(84734)
                                     << 35415633.1489 << 21691924.8726;
        QTest::newRow("venue at 2") << 53.541873 << 9.984261 << 2 << qint64(2) << qint64(1) << 540.3997
                                    << 330.9925;
        // The middle of a world 1024 pixels wide falls exactly on a tile edge; 512 / 256 = 2 gives
        // it to the tile on the right and below.
        QTest::newRow("where equator meets meridian, at 2")
            << 0.0 << 0.0 << 2 << qint64(2) << qint64(2) << 512.0 << 512.0;
        QTest::newRow("where equator meets meridian, at 18")
            << 0.0 << 0.0 << 18 << qint64(131072) << qint64(131072) << 33554432.0 << 33554432.0;
        // This row and the next cover the other signs. The middle of level 12 is tile 2048; south
        // and east of it both numbers are larger, north and west of the middle both are smaller.
        QTest::newRow("south and east")
            << -33.9 << 151.2 << 12 << qint64(3768) << qint64(2458) << 964689.92 << 629351.8009;
        QTest::newRow("north and west")
            << 40.0 << -74.0 << 16 << qint64(19296) << qint64(24810) << 4939958.0444 << 6351504.3025;
        // The corner of the world rounds to a pixel just outside it; the tile is still the first.
        QTest::newRow("north-west corner")
            << kMaxLatitude << -180.0 << 2 << qint64(0) << qint64(0) << 0.0 << 0.0;
        // A latitude past the limit is held at the top edge, y = 0, while x stays just short of
        // 2048, in the last of eight tiles.
        QTest::newRow("beyond the north edge")
            << 89.9 << 179.999999 << 3 << qint64(7) << qint64(0) << 2047.9999 << 0.0;
    }

    void tileOfPoint() {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, zoom);
        QFETCH(qint64, x);
        QFETCH(qint64, y);
        QFETCH(double, pixelX);
        QFETCH(double, pixelY);
        const TileId tile = tileAt({latitude, longitude}, zoom);
        QCOMPARE(tile.z, zoom);
        QCOMPARE(tile.x, x);
        QCOMPARE(tile.y, y);
        const QPointF pixel = pixelAt({latitude, longitude}, zoom);
        // The table gives at most four decimals, so the comparison allows a thousandth of a pixel,
        // and a failure prints the measured value to the same four.
        QVERIFY2(std::abs(pixel.x() - pixelX) < 1e-3, qPrintable(QString::number(pixel.x(), 'f', 4)));
        QVERIFY2(std::abs(pixel.y() - pixelY) < 1e-3, qPrintable(QString::number(pixel.y(), 'f', 4)));
    }

    void projectionRoundTrip_data() {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::newRow("venue") << 53.541873 << 9.984261;
        QTest::newRow("origin") << 0.0 << 0.0;
        // Near the edges of the square the projection stretches latitude most, so an error in the
        // inverse would show here.
        QTest::newRow("far south-west") << -84.9 << -179.9;
        QTest::newRow("far north-east") << 84.9 << 179.9;
    }

    void projectionRoundTrip() {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        const GeoPoint back = unproject(project({latitude, longitude}));
        // An absolute limit, so the row at zero works too; 1e-9 degrees of latitude is about a
        // tenth of a millimetre.
        QVERIFY(std::abs(back.latitude - latitude) < 1e-9);
        QVERIFY(std::abs(back.longitude - longitude) < 1e-9);
    }

    // Level z has 2^z tiles a side, numbered from 0 to 2^z - 1: 3 is the last at level 2, 262143
    // at level 18. The rows for levels 0, 1 and 19 use tile 0, 0, so just the level can rule them
    // out.
    void onScale_data() {
        QTest::addColumn<int>("z");
        QTest::addColumn<qint64>("x");
        QTest::addColumn<qint64>("y");
        QTest::addColumn<bool>("onScale");
        QTest::newRow("first tile of the first level") << 2 << qint64(0) << qint64(0) << true;
        QTest::newRow("last tile of the first level") << 2 << qint64(3) << qint64(3) << true;
        QTest::newRow("a level too far out") << 1 << qint64(0) << qint64(0) << false;
        QTest::newRow("level 0") << 0 << qint64(0) << qint64(0) << false;
        QTest::newRow("last tile of the last level") << 18 << qint64(262143) << qint64(262143) << true;
        QTest::newRow("a level too close") << 19 << qint64(0) << qint64(0) << false;
        // From here one coordinate at a time is out of range: 16384 is 2^14, one past the last.
        QTest::newRow("x one past the last") << 14 << qint64(16384) << qint64(0) << false;
        QTest::newRow("y one past the last") << 14 << qint64(0) << qint64(16384) << false;
        QTest::newRow("x below the first") << 14 << qint64(-1) << qint64(0) << false;
        QTest::newRow("y below the first") << 14 << qint64(0) << qint64(-1) << false;
        QTest::newRow("venue tile") << 14 << qint64(8646) << qint64(5295) << true;
    }

    void onScale() {
        QFETCH(int, z);
        QFETCH(qint64, x);
        QFETCH(qint64, y);
        QFETCH(bool, onScale);
        QCOMPARE(isOnScale({z, x, y}), onScale);
    }

    void metresPerPixel_data() {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("metres");
        // The rows tie together: 16 levels closer divides 39135.758 by 65536, giving 0.597164. At
        // sixty north the cosine is a half, so level 10 has half of the equator's 152.874.
        QTest::newRow("equator, level 2") << 0.0 << 2 << 39135.758;
        QTest::newRow("equator, level 18") << 0.0 << 18 << 0.597164;
        QTest::newRow("venue, level 14") << 53.541873 << 14 << 5.677696;
        QTest::newRow("sixty north, level 10") << 60.0 << 10 << 76.4370;
    }

    void metresPerPixel() {
        QFETCH(double, latitude);
        QFETCH(int, zoom);
        QFETCH(double, metres);
        // Qualified, because this slot has the same name and hides the function.
        const double measured = streettiles::metresPerPixel(latitude, zoom);
        // Relative to the expected value, since the rows run from under a metre to 39 kilometres.
        QVERIFY2(std::abs(measured - metres) / metres < 1e-4, qPrintable(QString::number(measured, 'f', 6)));
    }
};

QTEST_APPLESS_MAIN(TestTilesScale)
#include "test_tiles_scale.moc"
