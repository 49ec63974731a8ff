// The arithmetic of the web-map scale, against figures worked out by hand: where a point lies at
// a level, which tile holds it and what the tile covers, which tiles exist, and the ground a
// pixel stands for.
#include "WebMapScale.h"

#include <QTest>
#include <cmath>

using namespace webmap;

class TestWebMapScale : public QObject {
    Q_OBJECT

private slots:
    void tileOfPoint_data() {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("pixelX");
        QTest::addColumn<double>("pixelY");
        QTest::addColumn<int>("tileX");
        QTest::addColumn<int>("tileY");
        QTest::newRow("origin at 2") << 0.0 << 0.0 << 2 << 512.0 << 512.0 << 2 << 2;
        QTest::newRow("origin at 18") << 0.0 << 0.0 << 18 << 33554432.0 << 33554432.0 << 131072 << 131072;
        QTest::newRow("venue at 2") << 53.541873 << 9.984261 << 2 << 540.3997 << 330.9925 << 2 << 1;
        QTest::newRow("venue at 14") << 53.541873 << 9.984261 << 14 << 2213477.0718 << 1355745.3045 << 8646
                                     << 5295;
        QTest::newRow("venue at 18") << 53.541873 << 9.984261 << 18 << 35415633.1489 << 21691924.8726
                                     << 138342 << 84734;
        // The corner of the world rounds to a pixel just outside it; the tile is still the first.
        QTest::newRow("north-west corner at 2") << kMaxLatitude << -180.0 << 2 << 0.0 << 0.0 << 0 << 0;
        QTest::newRow("north-west corner at 5") << kMaxLatitude << -180.0 << 5 << 0.0 << 0.0 << 0 << 0;
        QTest::newRow("south-east corner") << -kMaxLatitude << 179.9999 << 3 << 2047.9994 << 2048.0 << 7 << 7;
        QTest::newRow("date line east wraps") << 0.0 << 180.0 << 4 << 4096.0 << 2048.0 << 0 << 8;
        QTest::newRow("date line west") << 0.0 << -179.9999 << 4 << 0.0011 << 2048.0 << 0 << 8;
        QTest::newRow("beyond the top edge") << 89.5 << 10.0 << 6 << 8647.1111 << 0.0 << 33 << 0;
        QTest::newRow("beyond the north edge, by the date line")
            << 89.9 << 179.999999 << 3 << 2047.9999 << 0.0 << 7 << 0;
        QTest::newRow("mid north at 10") << 52.52 << 13.405 << 10 << 140833.2231 << 85971.4777 << 550 << 335;
        QTest::newRow("mid north at 14") << 51.2 << 7.1 << 14 << 2179872.9956 << 1400447.9969 << 8515 << 5470;
        QTest::newRow("north and west at 16")
            << 40.0 << -74.0 << 16 << 4939958.0444 << 6351504.3025 << 19296 << 24810;
        QTest::newRow("south and east at 12")
            << -33.9 << 151.2 << 12 << 964689.92 << 629351.8009 << 3768 << 2458;
        QTest::newRow("south and east at 18")
            << -33.9 << 151.2 << 18 << 61740154.8800 << 40278515.2568 << 241172 << 157337;
        QTest::newRow("far north at 12") << 70.5 << -150.25 << 12 << 86653.1556 << 230361.3801 << 338 << 899;
        QTest::newRow("far south at 8") << -60.0 << -68.3 << 8 << 20334.3644 << 46504.3691 << 79 << 181;
    }

    // The tile of a point is the tile of its world pixel, and covers that pixel.
    void tileOfPoint() {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, zoom);
        QFETCH(double, pixelX);
        QFETCH(double, pixelY);
        QFETCH(int, tileX);
        QFETCH(int, tileY);
        const QPointF pixel = toWorldPixel({latitude, longitude}, zoom);
        QVERIFY2(std::abs(pixel.x() - pixelX) < 1e-3, qPrintable(QString::number(pixel.x(), 'f', 4)));
        QVERIFY2(std::abs(pixel.y() - pixelY) < 1e-3, qPrintable(QString::number(pixel.y(), 'f', 4)));
        QCOMPARE(tileAt(pixel, zoom), (TileId{zoom, tileX, tileY}));
        QCOMPARE(tileAt(GeoPoint{latitude, longitude}, zoom), (TileId{zoom, tileX, tileY}));
        const QRect bounds = tileBounds({zoom, tileX, tileY});
        QCOMPARE(bounds.size(), QSize(kTileSize, kTileSize));
        QCOMPARE(bounds.topLeft(), QPoint(tileX * kTileSize, tileY * kTileSize));
    }

    void projectionRoundTrip_data() {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("zoom");
        QTest::newRow("venue") << 53.541873 << 9.984261 << 14;
        QTest::newRow("origin") << 0.0 << 0.0 << 2;
        QTest::newRow("north") << 52.520008 << 13.404954 << 14;
        QTest::newRow("south west") << -41.2865 << -174.7762 << 18;
        QTest::newRow("far south-west") << -84.9 << -179.9 << 6;
        QTest::newRow("far north-east") << 84.9 << 179.9 << 12;
        QTest::newRow("near the top edge") << 85.0 << 179.5 << 9;
    }

    // On the unit square and in the world pixels of a level alike.
    void projectionRoundTrip() {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, zoom);
        for (const GeoPoint& back : {fromUnit(toUnit({latitude, longitude})),
                                     fromWorldPixel(toWorldPixel({latitude, longitude}, zoom), zoom)}) {
            QVERIFY(std::abs(back.latitude - latitude) < 1e-9);
            QVERIFY(std::abs(back.longitude - longitude) < 1e-9);
        }
    }

    void wrapsTileColumns() {
        QCOMPARE(wrapTileX(-1, 3), 7);
        QCOMPARE(wrapTileX(8, 3), 0);
        QCOMPARE(wrapTileX(-17, 3), 7);
        QCOMPARE(tileAt(QPointF(-10, 100), 2).x, 3);
        QCOMPARE(tileAt(QPointF(100, 5000), 2).y, 3);
    }

    void onScale_data() {
        QTest::addColumn<int>("z");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("onScale");
        QTest::newRow("first tile of the first level") << 2 << 0 << 0 << true;
        QTest::newRow("last tile of the first level") << 2 << 3 << 3 << true;
        QTest::newRow("a level too far out") << 1 << 0 << 0 << false;
        QTest::newRow("level 0") << 0 << 0 << 0 << false;
        QTest::newRow("last tile of the last level") << 18 << 262143 << 262143 << true;
        QTest::newRow("a level too close") << 19 << 0 << 0 << false;
        QTest::newRow("x one past the last") << 14 << 16384 << 0 << false;
        QTest::newRow("y one past the last") << 14 << 0 << 16384 << false;
        QTest::newRow("x below the first") << 14 << -1 << 0 << false;
        QTest::newRow("y below the first") << 14 << 0 << -1 << false;
        QTest::newRow("venue tile") << 14 << 8646 << 5295 << true;
    }

    void onScale() {
        QFETCH(int, z);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, onScale);
        QCOMPARE(isOnScale({z, x, y}), onScale);
    }

    void metresPerPixel_data() {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("metres");
        QTest::newRow("equator, level 2") << 0.0 << 2 << 39135.758;
        QTest::newRow("equator, level 18") << 0.0 << 18 << 0.597164;
        QTest::newRow("venue, level 14") << 53.541873 << 14 << 5.677696;
        QTest::newRow("sixty north, level 10") << 60.0 << 10 << 76.4370;
    }

    void metresPerPixel() {
        QFETCH(double, latitude);
        QFETCH(int, zoom);
        QFETCH(double, metres);
        const double measured = webmap::metresPerPixel(latitude, zoom);
        QVERIFY2(std::abs(measured - metres) / metres < 1e-4, qPrintable(QString::number(measured, 'f', 6)));
    }
};

QTEST_APPLESS_MAIN(TestWebMapScale)
#include "test_webmap_scale.moc"
