/*
 * Drives a map by simulated touches and a clock moved by hand, then checks which balloon is open,
 * where it lies, and what became of the map's centre and zoom. Each test starts with a fresh map
 * over a server that never answers, so no tile arrives during it. Markers are numbered in the
 * order they are added: 0 is the venue at the centre, 1 lies to the lower right, 2 to the lower
 * left. Glides advance only with the clock, so positions stay put between two calls of advance().
 * The last two tests measure balloons without a map.
 */
#include "Balloon.h"
#include "MapView.h"
#include "TestMapClock.h"
#include "TileTestServer.h"
#include "ViewGeometry.h"

#include <QGraphicsRectItem>
#include <QSignalSpy>
#include <QtTest>

using namespace mapview;

// The information balloons: one at a time, above the marker, closed by its control or a zoom,
// and the glide that brings the marker to the centre.
class BalloonTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test, and around each row of a test
    // with data.
    void init();
    void cleanup();
    void tapOpensTheBalloonAboveTheMarker();
    void mapGlidesTheMarkerToTheCentre();
    void anotherMarkerReplacesTheBalloon();
    void closeControlClosesIt();
    void zoomChangeClosesIt_data();
    void zoomChangeClosesIt();
    void dragOverAMarkerOpensNothing();
    void tapOnTheMapLeavesItOpen();
    void textWrapsAtTheWidthLimit();
    void lineFeedsBreakLines();

private:
    void tap(QPointF pos);

    std::unique_ptr<TileTestServer> m_server;
    // Declared before the map, which holds its address, so that it is destroyed after the map.
    std::unique_ptr<TestMapClock> m_clock;
    std::unique_ptr<MapView> m_map;
    GeoPoint m_east;
    GeoPoint m_south;
};

void BalloonTest::init() {
    m_server = std::make_unique<TileTestServer>(TileTestServer::Mode::Silent);
    m_clock = std::make_unique<TestMapClock>();
    MapConfig config;
    config.tileUrl = m_server->tileUrl();
    config.clock = m_clock.get();
    m_map = std::make_unique<MapView>("key", config);
    m_map->setSize(480, 698);
    m_map->setCentre(kVenue.latitude, kVenue.longitude);
    m_map->setZoomLevel(14);
    // Turns view positions into coordinates, so size, centre and level have to be set before. The
    // markers come to lie at 390, 549 and at 120, 609 in the view.
    m_east = m_map->geoPointAt(kMiddle + QPointF(150, 200));
    m_south = m_map->geoPointAt(kMiddle + QPointF(-120, 260));
    m_map->addMarker(kVenue.latitude, kVenue.longitude, new QGraphicsRectItem(0, 0, 48, 48), 48, 48,
                     "<b>Quillon</b>\n\n12 Harbour Row");
    m_map->addMarker(m_east.latitude, m_east.longitude, new QGraphicsRectItem(0, 0, 30, 31), 30, 31,
                     "<b>Mira’s Kitchen & Bar</b>\n\n4 Quay Lane");
    m_map->addMarker(m_south.latitude, m_south.longitude, new QGraphicsRectItem(0, 0, 30, 31), 30, 31,
                     "<b>The Lantern</b>\n\n80 Mill Street");
}

void BalloonTest::cleanup() {
    // The map goes first, while its server and clock still exist. It must be gone before the next
    // init() too, which replaces the clock.
    m_map.reset();
    m_server.reset();
}

// Down and up at one spot with no time passing; a test that needs a gap advances the clock itself.
void BalloonTest::tap(QPointF pos) {
    m_map->touchBegin(0, pos);
    m_map->touchEnd(0, pos);
}

void BalloonTest::tapOpensTheBalloonAboveTheMarker() {
    QSignalSpy changed(m_map.get(), &MapView::balloonChanged);
    QVERIFY(!m_map->balloon());
    // Taken before the tap and still right after it, since the glide cannot start moving until the
    // clock does.
    const QRectF marker = m_map->markerRect(1);
    tap(marker.center() + QPointF(5, 5));
    QCOMPARE(changed.count(), 1);
    const auto open = m_map->balloon();
    if (!open)
        QFAIL("no balloon opened");
    QCOMPARE(open->marker, 1);
    QCOMPARE(open->html, QString("<b>Mira’s Kitchen & Bar</b>\n\n4 Quay Lane"));
    // Together with the next line, this puts the balloon's lower edge within 1.5 pixels of the
    // marker's upper one.
    QVERIFY(open->rect.bottom() <= marker.top() + 1.5);
    QVERIFY(open->rect.bottom() >= marker.top() - 1.5);
    QVERIFY(std::abs(open->rect.center().x() - marker.center().x()) < 1e-6);
    QVERIFY(open->rect.contains(open->closeRect));
}

void BalloonTest::mapGlidesTheMarkerToTheCentre() {
    tap(m_map->markerRect(1).center());
    QVERIFY(m_map->isGliding());
    m_clock->advance(MapView::kGlideMs / 2);
    const QPointF halfway = m_map->markerRect(1).center();
    // Halfway through, the marker must have left its start and not yet reached the middle, each by
    // a pixel or more.
    QVERIFY(!near(halfway, kMiddle, 1));
    QVERIFY(!near(halfway, kMiddle + QPointF(150, 200), 1));
    // Half a glide has passed already, so this runs past the end: the marker must stop at the
    // middle and not overshoot.
    m_clock->advance(MapView::kGlideMs);
    QVERIFY(!m_map->isGliding());
    QVERIFY(near(m_map->markerRect(1).center(), kMiddle, 1e-6));
    QVERIFY(std::abs(m_map->centre().latitude - m_east.latitude) < 1e-9);
    // The balloon went along with its marker.
    const auto open = m_map->balloon();
    if (!open)
        QFAIL("the balloon closed");
    QVERIFY(std::abs(open->rect.center().x() - 240) < 1e-6);
    // A finger that comes down stops a glide where it is.
    tap(m_map->markerRect(2).center());
    // The glide has to be under way still, or the finger would have nothing to stop.
    m_clock->advance(100);
    m_map->touchBegin(0, QPointF(10, 10));
    // Read after the finger is down. The long advance that follows would carry on any glide that
    // is left, and lifting the finger must not resume it.
    const GeoPoint stopped = m_map->centre();
    m_clock->advance(1000);
    m_map->touchEnd(0, QPointF(10, 10));
    QCOMPARE(m_map->centre().latitude, stopped.latitude);
}

void BalloonTest::anotherMarkerReplacesTheBalloon() {
    QSignalSpy changed(m_map.get(), &MapView::balloonChanged);
    tap(m_map->markerRect(1).center());
    // Lets the first glide finish, so the second tap meets a map at rest.
    m_clock->advance(1000);
    tap(m_map->markerRect(2).center());
    QCOMPARE(m_map->balloon()->marker, 2);
    QCOMPARE(m_map->balloon()->html, QString("<b>The Lantern</b>\n\n80 Mill Street"));
    // One signal for each tap: replacing a balloon is a single change, not a close and an open.
    QCOMPARE(changed.count(), 2);
    m_clock->advance(1000);
    QVERIFY(near(m_map->markerRect(2).center(), kMiddle, 1e-6));
    // Tapped again quickly, a marker is two marker taps and no zoom.
    tap(m_map->markerRect(0).center());
    // The zoom test takes two taps 100 ms apart on bare map for a double tap, so 50 ms would zoom
    // if markers did not take their taps first.
    m_clock->advance(50);
    tap(m_map->markerRect(0).center());
    QCOMPARE(m_map->zoomLevel(), 14);
    QCOMPARE(m_map->balloon()->marker, 0);
}

void BalloonTest::closeControlClosesIt() {
    tap(m_map->markerRect(0).center());
    m_clock->advance(1000);
    const auto open = m_map->balloon();
    if (!open)
        QFAIL("no balloon opened");
    // Stays valid because the glide is over and the balloon no longer moves.
    const QRectF close = open->closeRect;
    // Inside the balloon but off the control: it stays.
    tap(open->rect.bottomLeft() + QPointF(14, -20));
    QVERIFY(m_map->balloon());
    tap(close.center());
    QVERIFY(!m_map->balloon());
    // The last two taps came with no time between them, and taps on a balloon must not add up to a
    // double tap on the map.
    QCOMPARE(m_map->zoomLevel(), 14);
}

void BalloonTest::zoomChangeClosesIt_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("closes");
    QTest::newRow("set") << "set" << 14 << true;
    QTest::newRow("set to the same level") << "same" << 14 << false;
    QTest::newRow("double tap") << "double" << 14 << true;
    // Level 18 is the highest, so the gesture changes nothing and the balloon stays: a change of
    // level closes it, not the tapping.
    QTest::newRow("double tap at the highest") << "double" << 18 << false;
    QTest::newRow("two-finger tap") << "two" << 14 << true;
    QTest::newRow("pinch") << "pinch" << 14 << true;
}

void BalloonTest::zoomChangeClosesIt() {
    QFETCH(QString, how);
    QFETCH(int, zoom);
    QFETCH(bool, closes);
    // Set before the tap, because a later change of level would close the balloon under test.
    m_map->setZoomLevel(zoom);
    m_map->setCentre(kVenue.latitude, kVenue.longitude);
    tap(m_map->markerRect(0).center());
    m_clock->advance(1000);
    QVERIFY(m_map->balloon());
    // The nearest marker at level 14 is centred on 120, 609 and 30 pixels wide, so this is bare
    // map.
    const QPointF empty(60, 650);
    if (how == "set") {
        m_map->setZoomLevel(zoom - 1);
    } else if (how == "same") {
        m_map->setZoomLevel(zoom);
    } else if (how == "double") {
        tap(empty);
        m_clock->advance(100);
        tap(empty);
    } else if (how == "two") {
        // Both fingers lift where they came down, which sets this gesture apart from the pinch
        // below.
        m_map->touchBegin(1, QPointF(40, 600));
        m_map->touchBegin(2, QPointF(100, 640));
        m_map->touchEnd(1, QPointF(40, 600));
        m_map->touchEnd(2, QPointF(100, 640));
    } else {
        m_map->touchBegin(1, QPointF(40, 600));
        m_map->touchBegin(2, QPointF(100, 600));
        // The fingers go from 60 to 160 pixels apart, a spread of about 2.7 times.
        m_map->touchMove(2, QPointF(200, 600));
        m_map->touchEnd(1, QPointF(40, 600));
        m_map->touchEnd(2, QPointF(200, 600));
    }
    QCOMPARE(!m_map->balloon(), closes);
}

void BalloonTest::dragOverAMarkerOpensNothing() {
    const QPointF on = m_map->markerRect(1).center();
    m_map->touchBegin(0, on);
    // Moves 30 pixels off and back again, so start and end are the same point. Comparing only
    // those two would take the drag for a tap.
    m_map->touchMove(0, on + QPointF(30, 0));
    m_map->touchMove(0, on);
    m_map->touchEnd(0, on);
    QVERIFY(!m_map->balloon());
}

void BalloonTest::tapOnTheMapLeavesItOpen() {
    tap(m_map->markerRect(1).center());
    m_clock->advance(1000);
    tap(QPointF(30, 30));
    QVERIFY(m_map->balloon());
}

void BalloonTest::textWrapsAtTheWidthLimit() {
    Balloon shortText(nullptr, {});
    shortText.setHtml("<b>Tea</b>");
    Balloon longText(nullptr, {});
    longText.setHtml("<b>A restaurant with a name long enough to need more than one line</b>");
    Balloon longerText(nullptr, {});
    longerText.setHtml(
        "<b>A restaurant with a name long enough to need more than one line, and then some more of "
        "it for a third line at least</b>");
    QVERIFY(shortText.boundingRect().width() < longText.boundingRect().width());
    // Both long texts are wrapped to the same limit: as wide, but the longer is taller.
    QCOMPARE(longText.boundingRect().width(), longerText.boundingRect().width());
    QVERIFY(longText.boundingRect().height() < longerText.boundingRect().height());
    // The limit applies to the text; the 70 pixels leave room for what the balloon draws around
    // it.
    QVERIFY(longText.boundingRect().width() <= Balloon::kMaxTextWidth + 70);
    QVERIFY(longText.boundingRect().width() >= Balloon::kMaxTextWidth);
}

void BalloonTest::lineFeedsBreakLines() {
    Balloon oneLine(nullptr, {});
    oneLine.setHtml("<b>Quillon</b> 12 Harbour Row");
    Balloon threeLines(nullptr, {});
    threeLines.setHtml("<b>Quillon</b>\n\n12 Harbour Row");
    // Two line feeds make an empty line and a second line of text, so the height must grow by more
    // than 30 pixels.
    QVERIFY(threeLines.boundingRect().height() > oneLine.boundingRect().height() + 30);
    QVERIFY(threeLines.boundingRect().width() < oneLine.boundingRect().width());
}

// Items and text need a running GUI application, which this macro creates.
QTEST_MAIN(BalloonTest)
#include "test_mapview_balloon.moc"
