// The main menu through the real app: pressed looks, where a touch opens, Back, and the layout
// on other screen sizes.

#include "AppRun.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Centres of the six buttons on the 480-wide layout.
struct ButtonSpot {
    const char* name;
    int x;
    int y;
};
// The centres form two columns, x 125 and 355, and three rows 220 apart. They agree with the
// positions checked in layoutFollowsTheScreenWidth: schedule_mc starts at x 20 and speakers_mc at
// 250, each 105 left of its centre.
constexpr ButtonSpot kSchedule{"schedule_mc", 125, 225};
constexpr ButtonSpot kSpeakers{"speakers_mc", 355, 225};
constexpr ButtonSpot kMap{"map_mc", 125, 445};
constexpr ButtonSpot kAbout{"about_mc", 355, 445};
constexpr ButtonSpot kSponsors{"sponsors_mc", 125, 665};
constexpr ButtonSpot kMySchedule{"mySchedule_mc", 355, 665};
// The order matters: the rows of buttonsOpenTheirScreens_data pick a button by its index here, so
// 2 must stay the map.
constexpr ButtonSpot kButtons[] = {kSchedule, kSpeakers, kMap, kAbout, kSponsors, kMySchedule};

// Builds one complete script line, newline included, so that calls can be joined with +: at("tap",
// kMap) gives "tap 125 445" and a line break.
QString at(const char* verb, const ButtonSpot& b) {
    return QStringLiteral("%1 %2 %3\n").arg(verb).arg(b.x).arg(b.y);
}

// Each run gets its own temporary storage, so nothing one run saves reaches the next; the folder
// is gone once this returns. The script must end with a newline, because "quit" is appended
// directly to it.
AppResult onMainMenu(const QString& script, const QString& screen = "480x800") {
    QTemporaryDir storage;
    AppOptions options(storage.path());
    options.screen = screen;
    return runApp(options, "settle\n" + script + "quit\n");
}

} // namespace

class MainMenuTest : public QObject {
    Q_OBJECT

private slots:
    // The touch is begun and never ended, so the dump catches the button while it is held: look 2
    // for the map, 1 for the other five.
    void pressShowsThePressedLook() {
        const AppResult r = onMainMenu(at("touch begin", kMap) + "dump\n");
        const QJsonObject dump = r.dumps().first();
        // The names are compared as pointers. That works because kButtons holds copies of the
        // constants, so its map entry carries the very pointer kMap has.
        for (const ButtonSpot& b : kButtons)
            QCOMPARE(element(dump, b.name).value("look").toInt(), b.name == kMap.name ? 2 : 1);
    }

    void buttonsOpenTheirScreens_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("screenID");
        QTest::addColumn<double>("savedScrollY");
        QTest::newRow("schedule") << 0 << "schedule"
                                  << "schedule" << 180.0;
        QTest::newRow("speakers") << 1 << "speakers"
                                  << "speakers" << 110.0;
        // The map's loading pause keeps the main menu's identifier.
        QTest::newRow("map") << 2 << "map"
                             << "main" << 0.0;
        QTest::newRow("about") << 3 << "about"
                               << "about" << 0.0;
        QTest::newRow("sponsors") << 4 << "sponsors"
                                  << "sponsors" << 0.0;
        QTest::newRow("my schedule") << 5 << "favorites"
                                     << "favorites" << 0.0;
    }
    void buttonsOpenTheirScreens() {
        QFETCH(int, button);
        QFETCH(QString, screen);
        QFETCH(QString, screenID);
        QFETCH(double, savedScrollY);
        // No time is advanced between the tap and the dump, so the map row sees the loading pause:
        // the dump already names the screen "map" while the state still says "main".
        const AppResult r = onMainMenu(at("tap", kButtons[button]) + "dump\nstate\n");
        QCOMPARE(r.dumps().first().value("screen").toString(), screen);
        QCOMPARE(r.states().first().value("screenID").toString(), screenID);
        QCOMPARE(r.states().first().value("savedScrollY").toDouble(), savedScrollY);
    }

    // Begin, move and end each fall on a different button. Only the last one may decide, and the
    // scroll position of 110 is the one the speakers row expects too.
    void theButtonUnderTheFingerAtTheEndOpens() {
        const AppResult r = onMainMenu(at("touch begin", kSchedule) + at("touch move", kAbout) +
                                       at("touch end", kSpeakers) + "state\n");
        QCOMPARE(r.states().first().value("screenID").toString(), QString("speakers"));
        QCOMPARE(r.states().first().value("savedScrollY").toDouble(), 110.0);
    }

    void endingOutsideEveryButtonOpensNothing_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // Halfway between both columns and the first two rows: (125 + 355) / 2 = 240 and (225 +
        // 445) / 2 = 335.
        QTest::newRow("between buttons") << 240 << 335;
        QTest::newRow("on the header") << 240 << 50;
    }
    void endingOutsideEveryButtonOpensNothing() {
        QFETCH(int, x);
        QFETCH(int, y);
        // The first state and the dump are taken after the touch has ended, the second state after
        // a later tap on About.
        const AppResult r =
            onMainMenu(at("touch begin", kSponsors) + QStringLiteral("touch end %1 %2\n").arg(x).arg(y) +
                       "dump\nstate\n" + at("tap", kAbout) + "state\n");
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("main"));
        for (const ButtonSpot& b : kButtons)
            QCOMPARE(element(r.dumps().first(), b.name).value("look").toInt(), 1);
        // The menu still answers afterwards.
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("about"));
    }

    // Only the state between the two Backs is printed. The second Back ends the app before the
    // last command, hence exactly one state.
    void backOnTheMainMenuEndsTheApp() {
        // The Menu key opens the extras sheet, which the first Back closes.
        const AppResult r = onMainMenu("key menu\nkey back\nstate\nkey back\nstate\n");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.states().size(), 1);
        QVERIFY(r.printed("exit"));
    }

    // The tap on the schedule after Back shows that the menu is in use again, not merely reported
    // as the screen.
    void backFromAnotherScreenReturnsToTheMenu() {
        const AppResult r =
            onMainMenu(at("tap", kSponsors) + "key back\nstate\n" + at("tap", kSchedule) + "state\n");
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("main"));
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("schedule"));
        QVERIFY(!r.printed("exit"));
    }

    // Without an advance in the script the pause is still running when Back arrives, and the state
    // asked for afterwards is never printed.
    void backDuringTheMapPauseEndsTheApp() {
        const AppResult r = onMainMenu(at("tap", kMap) + "key back\nstate\n");
        QVERIFY(r.printed("exit"));
        QVERIFY(r.states().isEmpty());
    }

    // The shift is half the width beyond 480, and the clock moves by twice that: at 540 the shift
    // is 30 and the clock stands at 375 + 60 = 435.
    void layoutFollowsTheScreenWidth_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<double>("shift");
        QTest::addColumn<double>("clockX");
        QTest::addColumn<double>("headerWidth");
        QTest::newRow("480 x 800") << "480x800" << 0.0 << 375.0 << 480.0;
        QTest::newRow("landscape 800 x 480 turns portrait") << "800x480" << 0.0 << 375.0 << 480.0;
        QTest::newRow("540 x 960") << "540x960" << 30.0 << 435.0 << 540.0;
        // Passed as landscape, so this row checks the turn to portrait together with a shifted
        // layout: the width used is 600, not 1024.
        QTest::newRow("600 x 1024") << "1024x600" << 60.0 << 495.0 << 600.0;
    }
    void layoutFollowsTheScreenWidth() {
        QFETCH(QString, screen);
        QFETCH(double, shift);
        QFETCH(double, clockX);
        QFETCH(double, headerWidth);
        const AppResult r = onMainMenu("dump\n", screen);
        const QJsonObject dump = r.dumps().first();
        QCOMPARE(element(dump, "schedule_mc").value("x").toDouble(), 20 + shift);
        QCOMPARE(element(dump, "speakers_mc").value("x").toDouble(), 250 + shift);
        // The vertical position is the same in every row; only x follows the width.
        QCOMPARE(element(dump, "mySchedule_mc").value("y").toDouble(), 565.0);
        QCOMPARE(element(dump, "time_txt").value("x").toDouble(), clockX);
        QCOMPARE(element(dump, "headerBand").value("width").toDouble(), headerWidth);
    }

    // At 540 wide the centre of the speakers button moves from 355 to 355 + 30 = 385.
    void touchesFindTheShiftedButtons() {
        const AppResult r = onMainMenu("tap 385 225\nstate\n", "540x960");
        QCOMPARE(r.states().first().value("screenID").toString(), QString("speakers"));
    }
};

// A main without a GUI is enough, since the checks read only the results that runApp returns.
QTEST_GUILESS_MAIN(MainMenuTest)
#include "test_app_main_menu.moc"
