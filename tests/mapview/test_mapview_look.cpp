/*
 * Checks where a map puts its notice, which font its texts use and how its markers stack. One
 * table feeds placeNotice with bare rectangles and fixed expected heights. The other tests build a
 * MapView on a server that stays silent, so no tile picture can differ between two drawings. They
 * act on the map through taps and drags, move time on through m_clock instead of waiting, and read
 * rectangles or rendered pixels back. The server is made before a test and dropped after it, when
 * the test's own map is already gone.
 */
#include "MapFixture.h"
#include "NoticePlacement.h"
#include "TileTestServer.h"

#include <QFontInfo>
#include <QGraphicsRectItem>
#include <QPen>
#include <QtTest>

using namespace mapview;
using namespace mapfixture;

namespace {

// The box is centred in the area, whose middle is x = 240, so it spans x from 90 to 390. Its top
// can lie between 10 and 620, since 620 + 50 reaches the area's lower edge at 670.
const QRectF kArea(10, 10, 460, 660);
const QSizeF kBox(300, 50);

// QRectF::intersects wants a shared area, so rectangles that merely touch do not count: a box with
// its top at 620 is clear of a rectangle that ends at 620.
bool coversAny(const QRectF& box, const std::vector<QRectF>& rects) {
    return std::any_of(rects.begin(), rects.end(), [&](const QRectF& r) { return box.intersects(r); });
}

// Without a pen the item's bounds are exactly size by size; an outline would add half its width on
// each side.
QGraphicsRectItem* picture(double size, const QColor& colour) {
    auto* item = new QGraphicsRectItem(0, 0, size, size);
    item->setBrush(colour);
    item->setPen(QPen(Qt::NoPen));
    return item;
}

} // namespace

// How the map looks: its notice stands clear of the markers and the open balloon, its texts are
// in the family it is given, and the marker kept on top is drawn and tapped above the others.
class MapLookTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void noticePlacement_data();
    void noticePlacement();
    void theNoticeKeepsClearOfMarkersAndTheBalloon();
    void textsAreInTheFamilyGiven();
    void aMarkerKeptOnTopIsDrawnAndTappedAboveLaterOnes();

private:
    std::unique_ptr<MapView> silentMap(const QString& fontFamily = {});

    std::unique_ptr<TileTestServer> m_server;
    // One test object serves the whole run, so this clock is not set back between tests. They may
    // rely on how far it advances, not on what it shows.
    TestMapClock m_clock;
};

void MapLookTest::init() {
    m_server = std::make_unique<TileTestServer>(TileTestServer::Mode::Silent);
}

void MapLookTest::cleanup() {
    m_server.reset();
}

// The map holds a pointer to the fixture's clock and must not outlive it. Centring on the venue
// puts that place at the middle of the 480 by 698 view, where the tests tap it.
std::unique_ptr<MapView> MapLookTest::silentMap(const QString& fontFamily) {
    MapConfig config;
    config.tileUrl = m_server->tileUrl();
    config.clock = &m_clock;
    config.fontFamily = fontFamily;
    auto map = std::make_unique<MapView>("key", config);
    map->setSize(480, 698);
    map->setCentre(kVenue.latitude, kVenue.longitude);
    map->setZoomLevel(14);
    return map;
}

void MapLookTest::noticePlacement_data() {
    QTest::addColumn<QList<QRectF>>("avoidList");
    QTest::addColumn<double>("preferredTop");
    QTest::addColumn<double>("top");
    QTest::newRow("nothing in the way: at the top") << QList<QRectF>{} << 10.0 << 10.0;
    // The marker ends at 48 and the box goes to 50. The expected heights here are multiples of 5,
    // the first at or below the edge that blocks.
    QTest::newRow("a marker at the top: just below it") << QList<QRectF>{{200, 0, 48, 48}} << 10.0 << 50.0;
    QTest::newRow("a marker off to the side of the box: at the top")
        << QList<QRectF>{{20, 0, 60, 60}} << 10.0 << 10.0;
    // The preferred height wins while it is clear, even though 50 would be clear too and nearer
    // the top.
    QTest::newRow("where it stood, while that stays clear")
        << QList<QRectF>{{200, 0, 48, 48}} << 300.0 << 300.0;
    // The box at 300 to 350 meets the marker at 280 to 328. Going below it to 330 is a move of 30,
    // while going above would need a top of 230 or less, a move of 70.
    QTest::newRow("where it stood, now covered: the nearest clear height")
        << QList<QRectF>{{200, 280, 48, 48}} << 300.0 << 330.0;
    // The three rectangles leave no gap from 0 to 181, so the first multiple of 5 that clears them
    // is 185.
    QTest::newRow("a balloon and markers down the middle")
        << QList<QRectF>{{200, 0, 48, 48}, {100, 40, 280, 110}, {220, 150, 30, 31}} << 10.0 << 185.0;
    QTest::newRow("below everything, at the lowest height")
        << QList<QRectF>{{0, 0, 480, 620}} << 10.0 << 620.0;
}

void MapLookTest::noticePlacement() {
    QFETCH(QList<QRectF>, avoidList);
    QFETCH(double, preferredTop);
    QFETCH(double, top);
    const std::vector<QRectF> avoid(avoidList.begin(), avoidList.end());
    const QRectF placed = placeNotice(kBox, kArea, avoid, preferredTop);
    QCOMPARE(placed.size(), kBox);
    QCOMPARE(placed.center().x(), kArea.center().x());
    QVERIFY(kArea.contains(placed));
    QVERIFY(!coversAny(placed, avoid));
    QCOMPARE(placed.top(), top);
}

void MapLookTest::theNoticeKeepsClearOfMarkersAndTheBalloon() {
    auto map = silentMap();
    QCOMPARE(map->notice(), Notice::Loading);
    // The venue in the middle, restaurants where the notice would stand, and one to open.
    map->addMarker(kVenue.latitude, kVenue.longitude, picture(48, Qt::red), 48, 48, "<b>Venue</b>\n\nQuay 1");
    for (const QPointF at : {QPointF(240, 30), QPointF(200, 60), QPointF(280, 90)}) {
        const GeoPoint point = map->geoPointAt(at);
        map->addMarker(point.latitude, point.longitude, picture(30, Qt::blue), 30, 31,
                       "<b>Food</b>\n\nLane 2");
    }
    // Reads the rectangles anew at each call, so it can be asked again after every move. An empty
    // notice rectangle counts as a failure; otherwise a notice that had vanished would pass as
    // clear.
    const auto clear = [&] {
        std::vector<QRectF> taken;
        taken.reserve(std::size_t(map->markerCount()) + 1);
        for (int i = 0; i < map->markerCount(); ++i)
            taken.push_back(map->markerRect(i));
        if (const auto open = map->balloon())
            taken.push_back(open->rect);
        return !map->noticeRect().isEmpty() && !coversAny(map->noticeRect(), taken) &&
               map->boundingRect().contains(map->noticeRect());
    };
    QVERIFY(clear());
    // A balloon opens and glides its marker to the middle; the map pans a marker under the notice.
    map->touchBegin(0, map->markerRect(2).center());
    // Ending a touch where it began makes it a tap. The check that follows runs before the clock
    // moves, so it sees the map at the start of the glide.
    map->touchEnd(0, map->markerRect(2).center());
    QVERIFY(clear());
    m_clock.advance(1000);
    QVERIFY(map->balloon());
    QVERIFY(clear());
    const QRectF before = map->noticeRect();
    map->touchBegin(0, QPointF(100, 500));
    // The drag is as long as the way from the venue marker's centre to the notice's centre, so the
    // marker lands where the notice stood. The check on `before` proves that it did, and thus that
    // the notice had to move.
    map->touchMove(0, QPointF(100, 500) + (before.center() - map->markerRect(0).center()));
    map->touchEnd(0, QPointF(100, 500) + (before.center() - map->markerRect(0).center()));
    QVERIFY(map->markerRect(0).intersects(before));
    QVERIFY(clear());
}

// The balloon's and the notice's texts come out in the family given, resolved as the host's
// font substitutions resolve it: as Open Sans for the name that stands for it, and unlike the
// default font.
void MapLookTest::textsAreInTheFamilyGiven() {
    QFont::insertSubstitution("Droid Sans", "Open Sans");
    // If the default font were Open Sans too, the drawings that must differ at the end would be
    // the same.
    if (QFontInfo(QFont("Open Sans")).family() != "Open Sans" || QFontInfo(QFont()).family() == "Open Sans")
        QSKIP("needs Open Sans installed, and another default font");
    // Makes a new map for each family and cuts the balloon and the notice out of one rendering. A
    // family with other metrics can change the size of a cutting as well as its pixels, and either
    // makes the images unequal.
    const auto drawn = [this](const QString& family) {
        auto map = silentMap(family);
        map->addMarker(kVenue.latitude, kVenue.longitude, nullptr, 48, 48,
                       "<b>Quillon</b>\n\n1 Ropewalk Quay");
        map->touchBegin(0, kMiddle);
        map->touchEnd(0, kMiddle);
        const QImage image = render(*map);
        return std::pair{image.copy(map->balloon()->rect.toAlignedRect()),
                         image.copy(map->noticeRect().toAlignedRect())};
    };
    const auto [balloon, notice] = drawn("Droid Sans");
    const auto [openSansBalloon, openSansNotice] = drawn("Open Sans");
    const auto [defaultBalloon, defaultNotice] = drawn({});
    QCOMPARE(balloon, openSansBalloon);
    QCOMPARE(notice, openSansNotice);
    QVERIFY(balloon != defaultBalloon);
    QVERIFY(notice != defaultNotice);
}

void MapLookTest::aMarkerKeptOnTopIsDrawnAndTappedAboveLaterOnes() {
    auto map = silentMap();
    map->addMarker(kVenue.latitude, kVenue.longitude, picture(48, Qt::red), 48, 48, "venue");
    // Set before the second marker is added, so the test shows that the rule holds against markers
    // that come later.
    map->keepMarkerOnTop(0);
    const GeoPoint near = map->geoPointAt(kMiddle + QPointF(10, 10));
    map->addMarker(near.latitude, near.longitude, picture(30, Qt::blue), 30, 31, "restaurant");
    const QPoint overlap = (kMiddle + QPointF(10, 10)).toPoint();
    QCOMPARE(QColor(render(*map).pixel(overlap)), QColor(Qt::red));
    map->touchBegin(0, overlap);
    map->touchEnd(0, overlap);
    QCOMPARE(map->balloon()->marker, 0);
    // Where only the later marker is, it takes the tap.
    map->closeBalloon();
    m_clock.advance(1000);
    // Half a pixel in from the corner is still inside the later marker; the next check makes sure
    // the point is outside the venue's.
    const QPointF beyond = map->markerRect(1).bottomRight() - QPointF(0.5, 0.5);
    QVERIFY(!map->markerRect(0).contains(beyond));
    map->touchBegin(0, beyond);
    map->touchEnd(0, beyond);
    QCOMPARE(map->balloon()->marker, 1);
}

QTEST_MAIN(MapLookTest)
#include "test_mapview_look.moc"
