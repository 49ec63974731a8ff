#include "TileMath.h"

#include <QtTest>

using namespace mapview;

// The tiles that cover a view, on the web-map scale (whose own arithmetic is tested in
// tests/webmap/).
class TileMathTest : public QObject {
    Q_OBJECT

private slots:
    void coversAcrossTheDateLine();
    void coversNoRowsBeyondThePoles();
    void coversNearestTheCentreFirst();
};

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
