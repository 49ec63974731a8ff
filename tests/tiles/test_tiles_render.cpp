// What the tiles show: the venue's building, the water, the park and plain land where they lie,
// at every level of the scale; tiles that meet without a seam; and the store that keeps them.
#include "MapStyle.h"
#include "Pixels.h"
#include "StreetPainter.h"
#include "TileStore.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTest>

using namespace streettiles;
using namespace webmap;

namespace {

// Points of the built-in neighbourhood, away from every street, building edge and name.
const GeoPoint kInsideVenue{53.541873, 9.983700};
const GeoPoint kBasin{53.532880, 9.985740};
const GeoPoint kRiver{53.528650, 9.960000};
const GeoPoint kPark{53.548800, 9.996000};
const GeoPoint kVenue{53.541873, 9.984261};

QRgb colourAt(const StreetMap& map, GeoPoint point, int zoom) {
    const TileId tile = tileAt(point, zoom);
    const QPointF corner(static_cast<double>(tile.x * kTileSize), static_cast<double>(tile.y * kTileSize));
    const QPointF pixel = toWorldPixel(point, zoom) - corner;
    return renderTile(map, tile).pixel(pixel.toPoint());
}

// The largest difference of a colour channel between two pictures of the same size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

QImage decoded(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "PNG");
    return reader.read();
}

} // namespace

class TestTilesRender : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        auto map = readStreetMap(builtInStreetData());
        QVERIFY2(map.ok(), qPrintable(map.problem()));
        m_map = std::move(map).value();
    }

    void colourOfPlaces_data() {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QColor>("colour");
        const auto row = [](const char* name, GeoPoint point, int zoom, const QColor& colour) {
            QTest::newRow(name) << point.latitude << point.longitude << zoom << colour;
        };
        row("venue's building at 16", kInsideVenue, 16, colour::venue);
        row("venue's building at 18", kInsideVenue, 18, colour::venue);
        row("venue's building not drawn at 13", kInsideVenue, 13, colour::land);
        row("basin at 12", kBasin, 12, colour::water);
        row("basin at 17", kBasin, 17, colour::water);
        row("river at 10", kRiver, 10, colour::water);
        row("river at 18", kRiver, 18, colour::water);
        row("park at 13", kPark, 13, colour::park);
        row("park at 18", kPark, 18, colour::park);
        row("land between the streets", GeoPoint{53.538600, 9.979000}, 18, colour::land);
    }

    void colourOfPlaces() {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, zoom);
        QFETCH(QColor, colour);
        QCOMPARE(QColor(colourAt(m_map, {latitude, longitude}, zoom)), colour);
    }

    // Far from the neighbourhood every tile is plain land, at every level.
    void farTilesArePlainLand_data() {
        QTest::addColumn<int>("z");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("first tile of the world") << 2 << 0 << 0;
        QTest::newRow("last tile of level 18") << 18 << 262143 << 262143;
        QTest::newRow("next to the neighbourhood at 12") << 12 << 2160 << 1320;
        QTest::newRow("a street's width away at 18") << 18 << 138342 << 84600;
    }

    void farTilesArePlainLand() {
        QFETCH(int, z);
        QFETCH(int, x);
        QFETCH(int, y);
        const QImage tile = renderTile(m_map, {z, x, y});
        QCOMPARE(tile.size(), QSize(kTileSize, kTileSize));
        QVERIFY(isBlank(tile));
        QCOMPARE(QColor(tile.pixel(0, 0)), colour::land);
    }

    // The venue's tile draws at every level, the neighbourhood in it at least as a tint of its
    // river.
    void everyLevelDraws_data() {
        QTest::addColumn<int>("zoom");
        for (int zoom = kMinZoom; zoom <= kMaxZoom; ++zoom)
            QTest::newRow(qPrintable(QString::number(zoom))) << zoom;
    }

    void everyLevelDraws() {
        QFETCH(int, zoom);
        const QImage tile = renderTile(m_map, tileAt(kVenue, zoom));
        QCOMPARE(tile.size(), QSize(kTileSize, kTileSize));
        QVERIFY(!isBlank(tile));
    }

    // A view across four tiles shows the pixels of the four tiles side by side: names and streets
    // run on across the edges. Smoothing may round an edge pixel the other way where a line
    // meets the tile's edge at a slant.
    void tilesMeetWithoutSeams_data() {
        QTest::addColumn<int>("zoom");
        QTest::newRow("12") << 12;
        QTest::newRow("14") << 14;
        QTest::newRow("16") << 16;
        QTest::newRow("18") << 18;
    }

    void tilesMeetWithoutSeams() {
        QFETCH(int, zoom);
        const TileId first = tileAt(kVenue, zoom);
        const QPoint origin(static_cast<int>(first.x * kTileSize), static_cast<int>(first.y * kTileSize));
        const QImage view = renderView(m_map, zoom, origin, QSize(2, 2) * kTileSize);
        QImage joined(view.size(), QImage::Format_RGB32);
        QPainter painter(&joined);
        for (int dx = 0; dx < 2; ++dx) {
            for (int dy = 0; dy < 2; ++dy)
                painter.drawImage(dx * kTileSize, dy * kTileSize,
                                  renderTile(m_map, {zoom, first.x + dx, first.y + dy}));
        }
        painter.end();
        QVERIFY(!isBlank(view));
        QVERIFY(largestDifference(joined, view) <= 2);
    }

    void storeKeepsTiles() {
        TileStore store(m_map, 8 << 20);
        const TileId venue = tileAt(kVenue, 16);
        const RenderedTile first = store.tile(venue);
        QCOMPARE(decoded(first.png), renderTile(m_map, venue).convertToFormat(QImage::Format_RGB32));
        const RenderedTile again = store.tile(venue);
        QCOMPARE(store.renderCount(), 1);
        QCOMPARE(again.png, first.png);
        QCOMPARE(again.etag, first.etag);
        // The same tile of the same data has the same tag in another store, another tile another.
        TileStore other(m_map, 8 << 20);
        QCOMPARE(other.tile(venue).etag, first.etag);
        QVERIFY(other.tile({16, venue.x + 1, venue.y}).etag != first.etag);
        QVERIFY(first.etag.startsWith('"') && first.etag.endsWith('"'));
    }

    // The store holds what fits in its bytes and drops the tile used longest ago.
    void storeIsBounded() {
        const TileId a = tileAt(kVenue, 17);
        const TileId b{a.zoom, a.x + 1, a.y};
        const TileId c{a.zoom, a.x, a.y + 1};
        const qsizetype room = TileStore(m_map, 0).tile(a).png.size() * 5 / 2;
        TileStore store(m_map, room);
        store.tile(a);
        store.tile(b);
        QCOMPARE(store.renderCount(), 2);
        store.tile(a);
        QCOMPARE(store.renderCount(), 2);
        store.tile(c); // no room for three: b goes, used longest ago
        QCOMPARE(store.renderCount(), 3);
        store.tile(a);
        QCOMPARE(store.renderCount(), 3);
        store.tile(b);
        QCOMPARE(store.renderCount(), 4);
    }

private:
    StreetMap m_map;
};

QTEST_MAIN(TestTilesRender)
#include "test_tiles_render.moc"
