/*
 * Drives a map view through made-up touches and checks the zoom level, the centre, the balloon and
 * where markers are drawn. Touches go straight to the map's touchBegin, touchMove, touchEnd and
 * touchCancel with a finger's number and a view position, and the tests move the clock by hand
 * between them, so the outcome of a timed gesture does not hang on the speed of the machine. Where
 * a gesture must keep a place still, the test reads the geographic point under a view position
 * first and afterwards asks where that point is drawn. The server, clock and map are made anew for
 * each run of a test.
 */
#include "MapView.h"
#include "TestMapClock.h"
#include "TileTestServer.h"
#include "ViewGeometry.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QtTest>

using namespace mapview;

namespace {

// Half of this is (240, 349), the middle of the view; the literal positions in the tests are
// worked out from it, so another size needs other numbers.
const QSizeF kSize(480, 698);

} // namespace

// Panning and zooming by touch, on a test clock; the tile server never answers, so that no tile
// arrives while a gesture is under test.
class GesturesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void zoomStaysWithinTheLevels_data();
    void zoomStaysWithinTheLevels();
    void zoomKeepsTheCentre();
    void doubleTapKeepsThePointPut_data();
    void doubleTapKeepsThePointPut();
    void slowSecondTapIsNoDoubleTap();
    void twoFingerTapZoomsOutAboutTheCentre_data();
    void twoFingerTapZoomsOutAboutTheCentre();
    void pinchPreviewsThenChangesOneLevel_data();
    void pinchPreviewsThenChangesOneLevel();
    void dragPansWithoutGlide();
    void cancelledTouchesMakeNoGesture_data();
    void cancelledTouchesMakeNoGesture();
    void markersFollowPanAndZoom();
    void laterMarkersLieAbove();
    void parentedPictureKeepsItsParent();

private:
    void tap(QPointF pos);
    void drag(QPointF from, QPointF to, int steps = 6);

    // Members are destroyed in reverse order, so the map goes before the clock and the server it
    // was set up with.
    std::unique_ptr<TileTestServer> m_server;
    std::unique_ptr<TestMapClock> m_clock;
    std::unique_ptr<MapView> m_map;
};

// Qt Test runs this before every test function and every data row, so no level, marker or open
// gesture carries over.
void GesturesTest::init() {
    m_server = std::make_unique<TileTestServer>(TileTestServer::Mode::Silent);
    m_clock = std::make_unique<TestMapClock>();
    MapConfig config;
    config.tileUrl = m_server->tileUrl();
    // A bare pointer: m_clock keeps ownership, and the clock has to outlive the map.
    config.clock = m_clock.get();
    m_map = std::make_unique<MapView>("key", config);
    m_map->setSize(kSize.width(), kSize.height());
    m_map->setCentre(kVenue.latitude, kVenue.longitude);
    m_map->setZoomLevel(14);
}

// The map goes first. Were it left for the next init(), replacing m_clock there would delete the
// clock while the old map still pointed to it.
void GesturesTest::cleanup() {
    m_map.reset();
    m_server.reset();
}

// Down and up at one position with no time between; callers advance the clock themselves to set
// the gap between two taps.
void GesturesTest::tap(QPointF pos) {
    m_map->touchBegin(0, pos);
    m_map->touchEnd(0, pos);
}

// Moves in even steps 16 ms apart. From (100, 200) to (170, 260) in six steps, the first move is
// to about (111.7, 210) and the last is already at `to`, so the release adds no movement.
void GesturesTest::drag(QPointF from, QPointF to, int steps) {
    m_map->touchBegin(0, from);
    for (int i = 1; i <= steps; ++i) {
        m_clock->advance(16);
        m_map->touchMove(0, from + (to - from) * i / steps);
    }
    m_map->touchEnd(0, to);
}

void GesturesTest::zoomStaysWithinTheLevels_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("expected");
    QTest::newRow("below") << -3 << 2;
    QTest::newRow("one below") << 1 << 2;
    QTest::newRow("lowest") << 2 << 2;
    QTest::newRow("middle") << 9 << 9;
    QTest::newRow("highest") << 18 << 18;
    QTest::newRow("above") << 19 << 18;
    QTest::newRow("far above") << 40 << 18;
}

void GesturesTest::zoomStaysWithinTheLevels() {
    QFETCH(int, asked);
    QFETCH(int, expected);
    m_map->setZoomLevel(asked);
    QCOMPARE(m_map->zoomLevel(), expected);
    // The gestures cannot leave the range either.
    for (int i = 0; i < 20; ++i) {
        // Each round is a double tap. Twenty are more than the 16 levels between 2 and 18, so the
        // top is reached, and pushed against, from any row's start.
        tap(kMiddle);
        m_clock->advance(100);
        tap(kMiddle);
        m_clock->advance(400);
    }
    QCOMPARE(m_map->zoomLevel(), 18);
    // Two fingers down and up in the same instant make a two-finger tap, one level out each;
    // twenty again overrun the 16 levels, now downwards.
    for (int i = 0; i < 20; ++i) {
        m_map->touchBegin(1, QPointF(200, 300));
        m_map->touchBegin(2, QPointF(280, 400));
        m_map->touchEnd(1, QPointF(200, 300));
        m_map->touchEnd(2, QPointF(280, 400));
    }
    QCOMPARE(m_map->zoomLevel(), 2);
}

void GesturesTest::zoomKeepsTheCentre() {
    // The levels jump down and up in turn without setting the centre again, so an error made at
    // one level would still show at the next.
    for (int level : {17, 3, 12}) {
        m_map->setZoomLevel(level);
        QVERIFY(std::abs(m_map->centre().latitude - kVenue.latitude) < 1e-9);
        QVERIFY(std::abs(m_map->centre().longitude - kVenue.longitude) < 1e-9);
        QVERIFY(near(m_map->viewPointOf(kVenue), kMiddle));
    }
}

// No row starts at 18: a double tap there has no level to go to, and the test expects zoom + 1.
void GesturesTest::doubleTapKeepsThePointPut_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPointF>("at");
    QTest::newRow("centre") << 14 << kMiddle;
    QTest::newRow("top left") << 14 << QPointF(5, 5);
    QTest::newRow("bottom right") << 14 << QPointF(470, 690);
    QTest::newRow("off centre, low") << 2 << QPointF(100, 500);
    QTest::newRow("off centre, high") << 17 << QPointF(400, 120);
}

void GesturesTest::doubleTapKeepsThePointPut() {
    QFETCH(int, zoom);
    QFETCH(QPointF, at);
    m_map->setZoomLevel(zoom);
    // The second tap lands a little off the first; the point under it stays where it is.
    const QPointF second = at + QPointF(3, -2);
    // Read before the first tap and under the second one: the zoom is about the second tap's
    // position, so measuring from `at` would be off by the (3, -2) between them.
    const GeoPoint under = m_map->geoPointAt(second);
    tap(at);
    m_clock->advance(120);
    tap(second);
    QCOMPARE(m_map->zoomLevel(), zoom + 1);
    QVERIFY2(
        near(m_map->viewPointOf(under), second, 1e-5),
        qPrintable(QString("%1,%2").arg(m_map->viewPointOf(under).x()).arg(m_map->viewPointOf(under).y())));
}

void GesturesTest::slowSecondTapIsNoDoubleTap() {
    tap(kMiddle);
    // One millisecond past the limit, so time alone parts these two taps; they share a position.
    m_clock->advance(TouchGestures::kDoubleTapMs + 1);
    tap(kMiddle);
    QCOMPARE(m_map->zoomLevel(), 14);
    // Nor are two taps far apart.
    tap(QPointF(50, 50));
    // Soon enough for a double tap, as a gap of 120 ms makes one in doubleTapKeepsThePointPut;
    // only the distance parts these taps.
    m_clock->advance(100);
    tap(QPointF(300, 500));
    QCOMPARE(m_map->zoomLevel(), 14);
}

void GesturesTest::twoFingerTapZoomsOutAboutTheCentre_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("expected");
    QTest::newRow("14") << 14 << 13;
    QTest::newRow("18") << 18 << 17;
    QTest::newRow("lowest") << 2 << 2;
}

void GesturesTest::twoFingerTapZoomsOutAboutTheCentre() {
    QFETCH(int, zoom);
    QFETCH(int, expected);
    m_map->setZoomLevel(zoom);
    // The fingers land 30 ms apart, one shifts by (2, 1), and they still count as a tap. They lie
    // to the lower left on purpose: a zoom out about their midpoint, near (90, 620), would bring
    // the venue to about (165, 485) instead of leaving it at the middle.
    m_map->touchBegin(3, QPointF(60, 600));
    m_clock->advance(30);
    m_map->touchBegin(4, QPointF(120, 640));
    m_map->touchMove(4, QPointF(122, 641));
    m_clock->advance(60);
    m_map->touchEnd(3, QPointF(60, 600));
    m_map->touchEnd(4, QPointF(122, 641));
    QCOMPARE(m_map->zoomLevel(), expected);
    QVERIFY(near(m_map->viewPointOf(kVenue), kMiddle));
}

void GesturesTest::cancelledTouchesMakeNoGesture_data() {
    QTest::addColumn<QString>("gesture");
    QTest::newRow("a tap") << "tap";
    QTest::newRow("a two-finger tap") << "two fingers";
    QTest::newRow("a pinch under way") << "pinch";
}

// Fingers the system takes back (a notification pulled down) end as no gesture: no balloon, no
// level changed, a pinch's preview dropped; the next touch is a gesture of its own.
void GesturesTest::cancelledTouchesMakeNoGesture() {
    QFETCH(QString, gesture);
    const QPointF marker = m_map->viewPointOf(kVenue);
    // No picture is given, yet the marker's 40 by 40 area still answers a tap with its balloon.
    m_map->addMarker(kVenue.latitude, kVenue.longitude, nullptr, 40, 40, "<b>venue</b>");
    if (gesture == "tap") {
        m_map->touchBegin(1, marker);
    } else {
        m_map->touchBegin(1, QPointF(165, 349));
        m_map->touchBegin(2, QPointF(315, 349));
        if (gesture == "pinch") {
            m_clock->advance(16);
            // From 150 px apart to 300, a spread that would end one level up if the fingers were
            // lifted; a cancel treated as a release would show as level 15.
            m_map->touchMove(1, QPointF(90, 349));
            m_map->touchMove(2, QPointF(390, 349));
        }
    }
    m_map->touchCancel();
    QCOMPARE(m_map->zoomLevel(), 14);
    QVERIFY(!m_map->balloon());
    QVERIFY(near(m_map->viewPointOf(kVenue), marker, 1e-6));
    m_clock->advance(1000);
    // The balloon opening here shows that the cancelled fingers no longer count as down.
    tap(marker);
    QVERIFY(m_map->balloon());
}

// The fingers start 150 px apart, so 300 doubles the spread, 50 cuts it to a third and 460 is
// about three times as wide.
void GesturesTest::pinchPreviewsThenChangesOneLevel_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>("spreadTo");
    QTest::addColumn<int>("expected");
    QTest::newRow("apart") << 14 << 300.0 << 15;
    QTest::newRow("together") << 14 << 50.0 << 13;
    QTest::newRow("far apart is still one level") << 10 << 460.0 << 11;
    QTest::newRow("apart at the highest") << 18 << 300.0 << 18;
    QTest::newRow("together at the lowest") << 2 << 50.0 << 2;
}

void GesturesTest::pinchPreviewsThenChangesOneLevel() {
    QFETCH(int, zoom);
    QFETCH(double, spreadTo);
    QFETCH(int, expected);
    m_map->setZoomLevel(zoom);
    auto* marker = new QGraphicsRectItem(0, 0, 20, 20);
    // The marker's centre is 160 px to the right of the pinch's midpoint, so its distance from
    // there measures the scale.
    m_map->addMarker(m_map->geoPointAt({400, 349}).latitude, m_map->geoPointAt({400, 349}).longitude, marker,
                     20, 20, "<b>far</b>");
    // The fingers come down 150 px apart about (240, 349) and move apart or together.
    const QPointF anchor(240, 349);
    const GeoPoint underAnchor = m_map->geoPointAt(anchor);
    m_map->touchBegin(1, anchor - QPointF(75, 0));
    m_map->touchBegin(2, anchor + QPointF(75, 0));
    for (int i = 1; i <= 5; ++i) {
        // Half the spread, in five even steps: for 300 it runs 90, 105, 120, 135, 150, and for 50
        // it runs 65 down to 25.
        const double half = 75 + (spreadTo / 2 - 75) * i / 5;
        m_clock->advance(16);
        m_map->touchMove(1, anchor - QPointF(half, 0));
        m_map->touchMove(2, anchor + QPointF(half, 0));
    }
    QCOMPARE(m_map->zoomLevel(), zoom);
    // The preview scales the picture about the fingers' midpoint; markers go with it.
    const double scale = expected == zoom ? 1.0 : spreadTo / 150;
    QVERIFY2(near(m_map->markerRect(0).center(), anchor + QPointF(160 * scale, 0), 1e-6),
             qPrintable(QString::number(m_map->markerRect(0).center().x())));
    m_map->touchEnd(1, anchor - QPointF(spreadTo / 2, 0));
    m_map->touchEnd(2, anchor + QPointF(spreadTo / 2, 0));
    QCOMPARE(m_map->zoomLevel(), expected);
    QVERIFY(near(m_map->viewPointOf(underAnchor), anchor, 1e-5));
    // On release the scale settles to a whole level, whatever the preview showed: 2 for one up,
    // 0.5 for one down. The spread of 460 falls back from 3.07 to 2, and that of 50 goes from a
    // third to a half, with the marker at x = 320.
    const double levelScale = std::ldexp(1.0, expected - zoom);
    QVERIFY(near(m_map->markerRect(0).center(), anchor + QPointF(160 * levelScale, 0), 1e-5));
}

void GesturesTest::dragPansWithoutGlide() {
    const QPointF from(100, 200);
    const QPointF to(170, 260);
    const GeoPoint under = m_map->geoPointAt(from);
    drag(from, to);
    QVERIFY(near(m_map->viewPointOf(under), to, 1e-6));
    const GeoPoint centre = m_map->centre();
    m_clock->advance(2000);
    QCOMPARE(m_map->centre().latitude, centre.latitude);
    QCOMPARE(m_map->centre().longitude, centre.longitude);
    // A glide would need a timer to carry it on, and none is left, even with tile requests
    // unanswered.
    QVERIFY(!m_clock->hasTimers());
    // A move within the slop is no drag.
    m_map->touchBegin(0, from);
    m_map->touchMove(0, from + QPointF(4, 4));
    m_map->touchEnd(0, from + QPointF(4, 4));
    QCOMPARE(m_map->centre().latitude, centre.latitude);
}

void GesturesTest::markersFollowPanAndZoom() {
    const GeoPoint east = m_map->geoPointAt(kMiddle + QPointF(100, -40));
    auto* venue = new QGraphicsRectItem(0, 0, 48, 48);
    auto* food = new QGraphicsRectItem(0, 0, 30, 31);
    m_map->addMarker(kVenue.latitude, kVenue.longitude, venue, 48, 48, "venue");
    m_map->addMarker(east.latitude, east.longitude, food, 30, 31, "food");
    QCOMPARE(m_map->markerCount(), 2);
    // A marker is centred on its place: 240 - 24 and 349 - 24 give the corner.
    QCOMPARE(m_map->markerRect(0), QRectF(216, 325, 48, 48));
    QCOMPARE(venue->pos(), QPointF(216, 325));
    QVERIFY(near(food->pos(), kMiddle + QPointF(100 - 15, -40 - 15.5), 1e-6));

    drag(QPointF(300, 300), QPointF(250, 420));
    QVERIFY(near(m_map->markerRect(0).center(), kMiddle + QPointF(-50, 120), 1e-6));
    QVERIFY(near(venue->pos(), kMiddle + QPointF(-50 - 24, 120 - 24), 1e-6));
    QVERIFY(near(m_map->markerRect(1).center(), kMiddle + QPointF(50, 80), 1e-6));

    m_map->setZoomLevel(15);
    // One level up doubles distances from the middle, (-50, 120) to (-100, 240), while the
    // pictures keep their size: food's centre is still (15, 15.5) from its corner.
    QVERIFY(near(m_map->markerRect(0).center(), kMiddle + QPointF(-100, 240), 1e-5));
    QVERIFY(near(m_map->markerRect(1).center(), kMiddle + QPointF(100, 160), 1e-5));
    QVERIFY(near(food->pos() + QPointF(15, 15.5), kMiddle + QPointF(100, 160), 1e-5));
    // A picture that came without a parent is now the map's child and is deleted with it, so the
    // test frees none.
    QCOMPARE(food->parentItem(), m_map.get());
}

void GesturesTest::laterMarkersLieAbove() {
    QGraphicsScene scene;
    scene.addItem(m_map.get());
    auto* first = new QGraphicsRectItem(0, 0, 40, 40);
    auto* second = new QGraphicsRectItem(0, 0, 40, 40);
    m_map->addMarker(kVenue.latitude, kVenue.longitude, first, 40, 40, "first");
    m_map->addMarker(kVenue.latitude, kVenue.longitude, second, 40, 40, "second");
    const QList<QGraphicsItem*> under = scene.items(kMiddle);
    // indexOf gives -1 for an item not found, which would pass the comparison below.
    QVERIFY(under.indexOf(second) >= 0);
    // The scene lists items from the topmost down, so the smaller index lies above.
    QVERIFY(under.indexOf(second) < under.indexOf(first));
    // A scene deletes the items it holds; m_map owns this one, so it is taken out before the scene
    // goes.
    scene.removeItem(m_map.get());
}

void GesturesTest::parentedPictureKeepsItsParent() {
    // The host's own tree: the parent sits where the view does, the picture is only placed.
    QGraphicsRectItem hostParent(0, 0, 480, 698);
    // hostParent owns the picture. It sits at the origin, so the picture's position in its parent
    // equals its position in the view: 240 - 15 and 349 - 15.5.
    auto* picture = new QGraphicsRectItem(0, 0, 30, 31, &hostParent);
    m_map->addMarker(kVenue.latitude, kVenue.longitude, picture, 30, 31, "food");
    QCOMPARE(picture->parentItem(), &hostParent);
    QCOMPARE(picture->pos(), QPointF(225, 333.5));
    drag(QPointF(200, 200), QPointF(230, 200));
    QCOMPARE(picture->pos(), QPointF(255, 333.5));
}

QTEST_MAIN(GesturesTest)
#include "test_mapview_gestures.moc"
