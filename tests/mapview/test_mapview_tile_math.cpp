/*
 * Checks the conversion between geographic points, world pixels and tiles, and the choice of tiles
 * for a view. World pixels count from the north-west corner of a square world whose side is 256 *
 * 2^zoom. Columns wrap round the date line, while rows end at the top and bottom edge, and the
 * cases centre on those borders. The functions under test take their input as arguments, so the
 * tests share no state and need no set-up.
 */
#include "TileMath.h"

#include <QtTest>

using namespace mapview;

// The projection and tile numbering, against figures worked out by hand for the web-map scale.
class TileMathTest : public QObject {
    Q_OBJECT

private slots:
    void projects_data();
    void projects();
    void roundTrips_data();
    void roundTrips();
    void wrapsTileColumns();
    void coversAcrossTheDateLine();
    void coversNoRowsBeyondThePoles();
    void coversNearestTheCentreFirst();
};

// The x figure is (longitude + 180) / 360 times the world's side, and a tile number is the pixel
// divided by 256, rounded down. At level 2, longitude 0 gives 0.5 * 1024 = 512 and column 2.
void TileMathTest::projects_data() {
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>("pixelX");
    QTest::addColumn<double>("pixelY");
    QTest::addColumn<int>("tileX");
    QTest::addColumn<int>("tileY");

    QTest::newRow("origin at 2") << 0.0 << 0.0 << 2 << 512.0 << 512.0 << 2 << 2;
    QTest::newRow("origin at 18") << 0.0 << 0.0 << 18 << 33554432.0 << 33554432.0 << 131072 << 131072;
    QTest::newRow("north-west corner") << kMaxLatitude << -180.0 << 5 << 0.0 << 0.0 << 0 << 0;
    // A y of 2048 is the lower edge itself and would give row 8, but level 3 has rows 0 to 7, so
    // it counts as the last one.
    QTest::newRow("south-east corner") << -kMaxLatitude << 179.9999 << 3 << 2047.9994 << 2048.0 << 7 << 7;
    // The pixel stays at 4096, and just the column wraps: 4096 / 256 = 16, which is 0 at this
    // level.
    QTest::newRow("date line east wraps") << 0.0 << 180.0 << 4 << 4096.0 << 2048.0 << 0 << 8;
    QTest::newRow("date line west") << 0.0 << -179.9999 << 4 << 0.0011 << 2048.0 << 0 << 8;
    // A latitude past the limit is held at the top edge, so y is 0 and not negative.
    QTest::newRow("beyond the top edge") << 89.5 << 10.0 << 6 << 8647.1111 << 0.0 << 33 << 0;
    QTest::newRow("mid north at 10") << 52.52 << 13.405 << 10 << 140833.2231 << 85971.4777 << 550 << 335;
    QTest::newRow("mid north at 14") << 51.2 << 7.1 << 14 << 2179872.9956 << 1400447.9969 << 8515 << 5470;
    QTest::newRow("south east at 18")
        << -33.9 << 151.2 << 18 << 61740154.8800 << 40278515.2568 << 241172 << 157337;
    QTest::newRow("far north at 12") << 70.5 << -150.25 << 12 << 86653.1556 << 230361.3801 << 338 << 899;
    QTest::newRow("far south at 8") << -60.0 << -68.3 << 8 << 20334.3644 << 46504.3691 << 79 << 181;
}

void TileMathTest::projects() {
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(int, zoom);
    QFETCH(double, pixelX);
    QFETCH(double, pixelY);
    QFETCH(int, tileX);
    QFETCH(int, tileY);
    const QPointF pixel = toWorldPixel({latitude, longitude}, zoom);
    // The table's figures are rounded to four decimals, so they are compared to within a
    // thousandth of a pixel.
    QVERIFY2(std::abs(pixel.x() - pixelX) < 1e-3, qPrintable(QString::number(pixel.x(), 'f', 4)));
    QVERIFY2(std::abs(pixel.y() - pixelY) < 1e-3, qPrintable(QString::number(pixel.y(), 'f', 4)));
    const TileId tile = tileAt(pixel, zoom);
    QCOMPARE(tile.zoom, zoom);
    QCOMPARE(tile.x, tileX);
    QCOMPARE(tile.y, tileY);
}

// The latitudes stay inside the projection's limit; one beyond it is clamped on the way out and
// could not come back the same.
void TileMathTest::roundTrips_data() {
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("zoom");
    QTest::newRow("equator") << 0.0 << 0.0 << 2;
    QTest::newRow("north") << 52.520008 << 13.404954 << 14;
    QTest::newRow("south west") << -41.2865 << -174.7762 << 18;
    QTest::newRow("near the top edge") << 85.0 << 179.5 << 9;
}

void TileMathTest::roundTrips() {
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(int, zoom);
    const GeoPoint back = fromWorldPixel(toWorldPixel({latitude, longitude}, zoom), zoom);
    QVERIFY(std::abs(back.latitude - latitude) < 1e-9);
    QVERIFY(std::abs(back.longitude - longitude) < 1e-9);
}

void TileMathTest::wrapsTileColumns() {
    // Level 3 has 8 columns. -17 needs three turns to the right, -17 + 24 = 7; a bare % would give
    // -1.
    QCOMPARE(wrapTileX(-1, 3), 7);
    QCOMPARE(wrapTileX(8, 3), 0);
    QCOMPARE(wrapTileX(-17, 3), 7);
    // Pixel -10 is in column -1, which wraps to 3; cutting the division off towards zero would
    // give column 0. Rows do not go round: y 5000 is below the 1024 px world and gives the last
    // row.
    QCOMPARE(tileAt(QPointF(-10, 100), 2).x, 3);
    QCOMPARE(tileAt(QPointF(100, 5000), 2).y, 3);
}

void TileMathTest::coversAcrossTheDateLine() {
    // At level 2 the world is 1024 px wide; a view from x -100 to 200 (rows 1 and 2) holds the last column
    // and the first, side by side.
    const auto covering = tilesCovering(QRectF(-100, 300, 300, 300), 2, 0);
    // The set below would hide a tile listed twice, so the count is checked on its own. The slot's
    // origin keeps the unwrapped position: column 3 is to be drawn at x -256, left of column 0,
    // not at 768.
    QCOMPARE(covering.size(), std::size_t(4));
    QSet<QString> seen;
    for (const TileSlot& s : covering)
        seen << QString("%1,%2@%3").arg(s.tile.x).arg(s.tile.y).arg(s.origin.x());
    QCOMPARE(seen, (QSet<QString>{"3,1@-256", "0,1@0", "3,2@-256", "0,2@0"}));
}

void TileMathTest::coversNoRowsBeyondThePoles() {
    // The view is within column 1 and reaches from row -1 to row 0. With the ring that would be
    // rows -2 to 1, of which 0 and 1 exist.
    const auto covering = tilesCovering(QRectF(300, -200, 200, 300), 3, 1);
    for (const TileSlot& s : covering)
        QVERIFY(s.tile.y >= 0);
    // Columns 0..2 (one ring either side of column 1), rows 0..1 (row 0 and a ring below).
    QCOMPARE(covering.size(), std::size_t(3 * 2));
}

void TileMathTest::coversNearestTheCentreFirst() {
    // The view lies wholly inside tile (10, 20), and the ring makes it 3 by 3 tiles. Just the
    // first place in the order is checked.
    const auto covering = tilesCovering(QRectF(256 * 10 + 100, 256 * 20 + 100, 56, 56), 6, 1);
    QCOMPARE(covering.size(), std::size_t(9));
    QCOMPARE(covering.front().tile, (TileId{6, 10, 20}));
}

QTEST_GUILESS_MAIN(TileMathTest)
#include "test_mapview_tile_math.moc"
