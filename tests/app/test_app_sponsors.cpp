// The sponsors page through the real app: where it stands on two screen sizes, its bounds, the
// drag, glide and snap of the page, and Back.

#include "AppRun.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

AppResult onSponsors(const QString& screen, const QString& script) {
    QTemporaryDir storage;
    AppOptions options(storage.path());
    options.screen = screen;
    // The sponsors button of the main menu, wherever the menu stands centred.
    const int x = 125 + (screen.section('x', 0, 0).toInt() - 480) / 2;
    return runApp(options, QStringLiteral("settle\ntap %1 665\n").arg(x) + script + "quit\n");
}

double pageY(const QJsonObject& dump) {
    return element(dump, "sponsors_mc").value("y").toDouble();
}

} // namespace

class SponsorsTest : public QObject {
    Q_OBJECT

private slots:
    void sizes_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("height");
        QTest::newRow("480 x 800") << "480x800" << 0.0 << 800.0;
        QTest::newRow("540 x 960") << "540x960" << 30.0 << 960.0;
    }

    void pageStandsCentredWithItsBounds_data() { sizes_data(); }
    void pageStandsCentredWithItsBounds() {
        QFETCH(QString, screen);
        QFETCH(double, x);
        QFETCH(double, height);
        const AppResult r = onSponsors(screen, "dump\nstate\n");
        const QJsonObject page = element(r.dumps().first(), "sponsors_mc");
        QCOMPARE(page.value("x").toDouble(), x);
        QCOMPARE(page.value("y").toDouble(), 102.0);
        QCOMPARE(page.value("width").toDouble(), 480.0);
        QCOMPARE(page.value("height").toDouble(), 3500.0);
        const QJsonObject state = r.states().first();
        QCOMPARE(state.value("screenID").toString(), QString("sponsors"));
        QCOMPARE(state.value("bottomY").toDouble(), height - 3500);
        QCOMPARE(state.value("bufferY").toDouble(), height - 3520);
    }

    // Up 150 px in a quarter of a second: the page follows to -48, then glides by
    // -150 / 0.25 x 0.6 = -360 to -408 over 1 s, and the touch end clears the drag.
    void dragFollowsAndGlides_data() { sizes_data(); }
    void dragFollowsAndGlides() {
        QFETCH(QString, screen);
        const AppResult r = onSponsors(screen, "touch begin 240 500\nadvance 250\ntouch move 240 350\n"
                                               "dump\ntouch end 240 350\nstate\nadvance 500\ndump\n"
                                               "advance 600\ndump\n");
        QCOMPARE(pageY(r.dumps().at(0)), -48.0);
        QVERIFY(!r.states().first().value("listMoved").toBool());
        QVERIFY(!r.states().first().value("isMoving").toBool());
        const double halfway = pageY(r.dumps().at(1));
        QVERIFY2(halfway < -48 && halfway > -408, qPrintable(QString::number(halfway)));
        QCOMPARE(pageY(r.dumps().at(2)), -408.0);
    }

    // Pulled down from its resting place, the page stops at 130 and snaps back to 102 in 0.5 s;
    // flung far up it snaps to the bottom; pulled further there it stops 20 px lower, which is
    // no drag, so it stays there after the release.
    void endsHoldThePage_data() { sizes_data(); }
    void endsHoldThePage() {
        QFETCH(QString, screen);
        QFETCH(double, height);
        const AppResult r = onSponsors(screen, "touch begin 240 300\ntouch move 240 450\ndump\n"
                                               "touch end 240 450\nadvance 520\ndump\n"
                                               "drag 240 700 240 100 100\nadvance 520\ndump\n"
                                               "touch begin 240 500\ntouch move 240 300\ndump\n"
                                               "touch end 240 300\nadvance 520\ndump\n");
        QCOMPARE(pageY(r.dumps().at(0)), 130.0);
        QCOMPARE(pageY(r.dumps().at(1)), 102.0);
        QCOMPARE(pageY(r.dumps().at(2)), height - 3500);
        QCOMPARE(pageY(r.dumps().at(3)), height - 3520);
        QCOMPARE(pageY(r.dumps().at(4)), height - 3520);
    }

    // A touch that moves the page by no more than 20 px is no drag: the page stays where the
    // finger left it and the touch end does nothing.
    void smallTouchIsNoDrag() {
        const AppResult r = onSponsors("480x800", "touch begin 240 500\ntouch move 240 480\n"
                                                  "touch end 240 480\nadvance 1000\ndump\nstate\n");
        QCOMPARE(pageY(r.dumps().first()), 82.0);
        QVERIFY(r.states().first().value("isMoving").toBool());
    }

    void backReturnsToTheMainMenu_data() { sizes_data(); }
    void backReturnsToTheMainMenu() {
        QFETCH(QString, screen);
        QFETCH(double, x);
        // Left after a drag, and shown again: the page starts where it is laid out.
        const AppResult r = onSponsors(screen, QStringLiteral("drag 240 700 240 300 500\nadvance 1000\n"
                                                              "key back\nstate\ndump\ntap %1 665\ndump\n")
                                                   .arg(125 + x));
        QCOMPARE(r.states().first().value("screenID").toString(), QString("main"));
        const QJsonObject button = element(r.dumps().at(0), "sponsors_mc");
        QCOMPARE(button.value("x").toDouble(), 20 + x);
        QCOMPARE(button.value("y").toDouble(), 565.0);
        QCOMPARE(pageY(r.dumps().at(1)), 102.0);
    }
};

QTEST_GUILESS_MAIN(SponsorsTest)
#include "test_app_sponsors.moc"
