// Touches from a real touch screen: the app in the test's process, its window shown, and
// touch points sent to it through Qt's touch-event test API as the windowing system sends them
// (Wayland's touch, X11's XInput 2). One finger taps and drags with a glide, two fingers pinch
// and tap the live map, a touch the system cancels (a notification pulled down over the app)
// ends without a tap, and the mouse of a desktop still works.

#include "InProcessApp.h"
#include "display/Element.h"
#include "display/Picture.h"
#include "display/Stage.h"
#include "time/VirtualClock.h"

#include <QJsonObject>
#include <QPointingDevice>
#include <QTest>
#include <QTouchEvent>
#include <memory>

namespace {

constexpr QPoint kScheduleButton(125, 225);
constexpr QPoint kMapButton(125, 445);

class ShownApp {
public:
    explicit ShownApp(const QString& network = QStringLiteral("none"))
        : m_app(qEnvironmentVariable("QUILLON_PACKAGE"), network) {}

    bool start() {
        if (!m_app.reachMainMenu())
            return false;
        view().show();
        return QTest::qWaitForWindowExposed(&view());
    }

    platform::DeviceView& view() { return m_app.device().view(); }
    QWidget* viewport() { return view().viewport(); }
    QString screenID() { return m_app.app().screenId().toString(); }
    platform::Element& element(const QString& name) {
        platform::Element* found = m_app.device().stage().root().find(name);
        if (!found)
            qFatal("no element %s is on show", qPrintable(name));
        return *found;
    }
    void advance(int ms) { m_app.device().virtualClock()->advance(ms); }
    QJsonObject map() { return m_app.app().state().value("map").toObject(); }

    // One finger down at `from`, moved to `to` in steps a frame apart, and lifted there.
    void drag(QPoint from, QPoint to, int steps, QPointingDevice* screen) {
        QTest::touchEvent(viewport(), screen).press(0, from);
        for (int i = 1; i <= steps; ++i) {
            advance(16);
            QTest::touchEvent(viewport(), screen).move(0, from + (to - from) * i / steps);
        }
        QTest::touchEvent(viewport(), screen).release(0, to);
    }

    void cancelTouches(QPointingDevice* screen) {
        QTouchEvent cancel(QEvent::TouchCancel, screen);
        QCoreApplication::sendEvent(viewport(), &cancel);
    }

private:
    InProcessApp m_app;
};

} // namespace

class TouchScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_screen = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen); }

    void aFingerTapsAButton() {
        ShownApp app;
        QVERIFY(app.start());
        QTest::touchEvent(app.viewport(), m_screen).press(0, kScheduleButton);
        QCOMPARE(qobject_cast<platform::Picture*>(&app.element("schedule_mc"))->look(), 2);
        QTest::touchEvent(app.viewport(), m_screen).release(0, kScheduleButton);
        QCOMPARE(app.screenID(), QStringLiteral("schedule"));
    }

    void aFingerDragsTheListAndItGlidesOn() {
        ShownApp app;
        QVERIFY(app.start());
        QTest::touchEvent(app.viewport(), m_screen).press(0, kScheduleButton);
        QTest::touchEvent(app.viewport(), m_screen).release(0, kScheduleButton);
        platform::Element& list = app.element("sessionList_mc");
        const double before = list.y();
        app.drag({240, 700}, {240, 400}, 10, m_screen);
        // Followed one to one, then carried on by the glide.
        const double released = list.y();
        QCOMPARE(released, before - 300);
        app.advance(1000);
        QVERIFY2(list.y() < released - 100, qPrintable(QString::number(list.y())));
        QCOMPARE(app.screenID(), QStringLiteral("schedule"));
    }

    void twoFingersPinchAndTapTheMap() {
        ShownApp app(QStringLiteral("WIFI:up"));
        QVERIFY(app.start());
        QTest::touchEvent(app.viewport(), m_screen).press(0, kMapButton);
        QTest::touchEvent(app.viewport(), m_screen).release(0, kMapButton);
        app.advance(2000);
        QCOMPARE(app.screenID(), QStringLiteral("map"));
        const int level = app.map().value("zoom").toInt();
        // Spread apart to well over twice their distance: a level closer.
        QTest::touchEvent(app.viewport(), m_screen).press(0, {200, 450}).press(1, {280, 450});
        for (int i = 1; i <= 8; ++i) {
            app.advance(16);
            QTest::touchEvent(app.viewport(), m_screen)
                .move(0, {200 - 10 * i, 450})
                .move(1, {280 + 10 * i, 450});
        }
        QTest::touchEvent(app.viewport(), m_screen).release(0, {120, 450}).release(1, {360, 450});
        app.advance(500);
        QCOMPARE(app.map().value("zoom").toInt(), level + 1);
        // Two fingers down and up together: a level farther.
        QTest::touchEvent(app.viewport(), m_screen).press(0, {200, 450}).press(1, {280, 450});
        app.advance(50);
        QTest::touchEvent(app.viewport(), m_screen).release(0, {200, 450}).release(1, {280, 450});
        app.advance(500);
        QCOMPARE(app.map().value("zoom").toInt(), level);
    }

    void aCancelledTouchTapsNothing() {
        ShownApp app;
        QVERIFY(app.start());
        QTest::touchEvent(app.viewport(), m_screen).press(0, kScheduleButton);
        app.cancelTouches(m_screen);
        QCOMPARE(app.screenID(), QStringLiteral("main"));
        QCOMPARE(qobject_cast<platform::Picture*>(&app.element("schedule_mc"))->look(), 1);
        // The next touch is a touch of its own.
        QTest::touchEvent(app.viewport(), m_screen).press(0, kScheduleButton);
        QTest::touchEvent(app.viewport(), m_screen).release(0, kScheduleButton);
        QCOMPARE(app.screenID(), QStringLiteral("schedule"));
        // A finger resting on a row, cancelled: the row does not open.
        QTest::touchEvent(app.viewport(), m_screen).press(0, {240, 330});
        app.cancelTouches(m_screen);
        QCOMPARE(app.screenID(), QStringLiteral("schedule"));
        QTest::touchEvent(app.viewport(), m_screen).press(0, {240, 330});
        QTest::touchEvent(app.viewport(), m_screen).release(0, {240, 330});
        QCOMPARE(app.screenID(), QStringLiteral("sessionDetails"));
    }

    void theMouseStillWorks() {
        ShownApp app;
        QVERIFY(app.start());
        QTest::mouseClick(app.viewport(), Qt::LeftButton, {}, kScheduleButton);
        QCOMPARE(app.screenID(), QStringLiteral("schedule"));
    }

private:
    QPointingDevice* m_screen = nullptr;
};

QTEST_MAIN(TouchScreenTest)
#include "test_app_touch_screen.moc"
