// The guide's window on a phone and on a desktop: a change of its size (a rotation, the
// keyboard the compositor makes room for, a window resized) lays the screen on show out again
// by its layout's width rules, keeping where it was scrolled; a landscape window still shows
// the portrait layout upright. The text field of the attendee dialog raises the system's
// on-screen keyboard through Qt's input method, takes what it types, and stays in sight above
// it. In the test's process, the window shown and resized, the input method played by the test.

#include "InProcessApp.h"
#include "display/Element.h"
#include "display/Stage.h"
#include "input/DeviceView.h"
#include "time/VirtualClock.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QJsonObject>
#include <QTest>

namespace {

class PhoneWindow {
public:
    PhoneWindow()
        : m_app(qEnvironmentVariable("QUILLON_PACKAGE"), QStringLiteral("none"), true) {}

    bool start() {
        if (!m_app.reachMainMenu())
            return false;
        view().show();
        view().activateWindow();
        return QTest::qWaitForWindowExposed(&view());
    }

    platform::DeviceView& view() { return m_app.device().view(); }
    platform::Stage& stage() { return m_app.device().stage(); }
    platform::Element& element(const QString& name) {
        platform::Element* found = stage().root().find(name);
        if (!found)
            qFatal("no element %s is on show", qPrintable(name));
        return *found;
    }
    QString screenID() { return m_app.app().screenId().toString(); }
    QJsonObject state() { return m_app.app().state(); }
    void advance(int ms) { m_app.device().virtualClock()->advance(ms); }
    void resize(int width, int height) {
        view().resize(width, height);
        QCoreApplication::processEvents();
    }
    void tap(QPoint at) {
        QTest::touchEvent(view().viewport(), m_screen).press(0, at);
        QTest::touchEvent(view().viewport(), m_screen).release(0, at);
    }
    void drag(QPoint from, QPoint to) {
        QTest::touchEvent(view().viewport(), m_screen).press(0, from);
        for (int i = 1; i <= 8; ++i) {
            advance(16);
            QTest::touchEvent(view().viewport(), m_screen).move(0, from + (to - from) * i / 8);
        }
        QTest::touchEvent(view().viewport(), m_screen).release(0, to);
        advance(1500);
    }

private:
    InProcessApp m_app;
    // One touch screen for the whole run: Qt keeps every device it is told of.
    QPointingDevice* m_screen = touchScreen();

    static QPointingDevice* touchScreen() {
        static QPointingDevice* const screen = QTest::createTouchDevice();
        return screen;
    }
};

// Where the attendee dialog's field stands once the dialog has slid in.
constexpr QPoint kAttendeeField(240, 196);

} // namespace

class PhoneWindowTest : public QObject {
    Q_OBJECT

private slots:
    void aWiderWindowLaysTheMenuOutAgain() {
        PhoneWindow window;
        QVERIFY(window.start());
        QCOMPARE(window.element("schedule_mc").x(), 20.0);
        window.resize(600, 960);
        QCOMPARE(window.stage().layoutSize(), QSize(600, 960));
        // Centred blocks move by half the widening, the clock keeps its distance to the right.
        QCOMPARE(window.element("schedule_mc").x(), 80.0);
        QCOMPARE(window.element("time_txt").x(), 600.0 - 105);
        QCOMPARE(window.element("headerBand").width(), 600.0);
        window.resize(480, 800);
        QCOMPARE(window.element("schedule_mc").x(), 20.0);
        QCOMPARE(window.element("headerBand").width(), 480.0);
    }

    void aLandscapeWindowShowsThePortraitLayoutUpright() {
        PhoneWindow window;
        QVERIFY(window.start());
        window.resize(800, 480);
        QCOMPARE(window.stage().layoutSize(), QSize(480, 800));
        QCOMPARE(window.element("schedule_mc").x(), 20.0);
    }

    void theListKeepsItsPlaceAndItsRowsTakeTheNewWidth() {
        PhoneWindow window;
        QVERIFY(window.start());
        window.tap({125, 225});
        QCOMPARE(window.screenID(), QStringLiteral("schedule"));
        window.drag({240, 700}, {240, 450});
        platform::Element& list = window.element("sessionList_mc");
        const double scrolled = list.y();
        QVERIFY(scrolled < 180);
        window.resize(540, 900);
        QCOMPARE(list.y(), scrolled);
        QCOMPARE(window.element("session1").width(), 540.0);
        QCOMPARE(window.element("day_txt").x(), 64.0 + 30);
        // The bounds follow the new height: a flick far past the end brings the last row to rest
        // at the new bottom edge.
        window.drag({240, 580}, {240, 200});
        const int rows = window.state().value("counts").toObject().value("mondayData").toInt();
        QCOMPARE(window.state().value("bottomY").toDouble(), 900.0 - 100 * rows);
        QCOMPARE(list.y(), 900.0 - 100 * rows);
        // And a row still opens at its place on the wider screen.
        window.drag({240, 200}, {240, 580});
        window.drag({240, 200}, {240, 580});
        window.tap({270, 330});
        QCOMPARE(window.screenID(), QStringLiteral("sessionDetails"));
    }

    void theKeyboardIsRaisedTypesAndLeavesTheFieldInSight() {
        PhoneWindow window;
        QVERIFY(window.start());
        window.tap({125, 225});
        window.tap({240, 330});
        QCOMPARE(window.screenID(), QStringLiteral("sessionDetails"));
        window.tap({125, 265});
        window.advance(1000);
        QInputMethodQueryEvent before(Qt::ImEnabled);
        QCoreApplication::sendEvent(&window.view(), &before);
        QVERIFY(!before.value(Qt::ImEnabled).toBool());

        window.tap(kAttendeeField);
        platform::Element& input = window.element("attendeeTextInput");
        QVERIFY(input.find("field")->hasFocus());
        QCOMPARE(QGuiApplication::focusObject(), &window.view());
        QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImCursorRectangle);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &query);
        QVERIFY(query.value(Qt::ImEnabled).toBool());
        QVERIFY(query.value(Qt::ImCursorRectangle).toRectF().contains(kAttendeeField));

        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("20123"));
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &typed);
        QInputMethodEvent corrected;
        corrected.setCommitString({}, -1, 1);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &corrected);
        QCOMPARE(input.find("field")->plainText(), QStringLiteral("2012"));

        // A keyboard over the bottom 620 pixels: the field scrolls up to stand above it.
        window.view().keyboard().setCovered(620);
        const double pan = window.view().keyboard().pan();
        const QRectF field = window.stage().shownArea(*input.find("field"));
        QVERIFY(pan > 0);
        QVERIFY2(field.bottom() - pan <= 800 - 620, qPrintable(QString::number(field.bottom() - pan)));
        QVERIFY(field.top() - pan >= 0);
        // A touch where the field now shows lands on it.
        window.tap(QPoint(kAttendeeField.x(), int(kAttendeeField.y() - pan)));
        QVERIFY(input.find("field")->hasFocus());

        // Put away, the view is unscrolled.
        window.view().keyboard().setCovered(0);
        QCOMPARE(window.view().keyboard().pan(), 0.0);
    }

    // The compositor makes room for the keyboard by shrinking the window: the dialog covers the
    // smaller display with its buttons on it, and what was typed stays.
    void aShorterWindowKeepsTheDialogAndItsText() {
        PhoneWindow window;
        QVERIFY(window.start());
        window.tap({125, 225});
        window.tap({240, 330});
        window.tap({125, 265});
        window.advance(1000);
        window.tap(kAttendeeField);
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("57"));
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &typed);
        window.resize(480, 520);
        QCOMPARE(window.stage().layoutSize(), QSize(480, 520));
        QCOMPARE(window.element("attendeeTextInput").find("field")->plainText(), QStringLiteral("57"));
        platform::Element& footer = window.element("dialogFooter");
        const double footerBottom = window.stage().shownArea(footer).bottom();
        QVERIFY2(footerBottom <= 520 + 0.5 && footerBottom > 480, qPrintable(QString::number(footerBottom)));
        QVERIFY(window.element("attendeeTextInput").find("field")->hasFocus());
    }
};

QTEST_MAIN(PhoneWindowTest)
#include "test_app_phone_window.moc"
