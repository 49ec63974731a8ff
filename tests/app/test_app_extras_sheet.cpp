// The extras sheet through the real app: the ways it opens over each screen and closes, where
// it is not offered, its entries, and Back from an entry's screen to the screen it was opened
// over, with that screen's day and scroll position.

#include "AppRun.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Routes from the main menu to each screen that offers the sheet, on the 480-wide layout.
struct Route {
    const char* name;
    // Ends in a newline, or is empty, because the tests put their next command straight after it.
    const char* script;
    // The name a dump gives the screen. A state may name the same screen otherwise: session
    // details is "details" in a dump and "sessionDetails" as a state's screenID.
    const char* screen;
};
constexpr Route kRoutes[] = {
    {"main menu", "", "main"},
    {"schedule", "tap 125 225\n", "schedule"},
    {"session details", "tap 125 225\ntap 240 330\n", "details"},
    {"speakers", "tap 355 225\n", "speakers"},
    {"speaker details", "tap 355 225\ntap 240 160\n", "speakerBio"},
    {"about", "tap 355 445\n", "about"},
    {"sponsors", "tap 125 665\n", "sponsors"},
    {"my schedule", "tap 355 665\n", "favorites"},
    {"static map", "tap 125 445\nadvance 2000\n", "staticMap"},
};

// The header's button, between the title and the clock.
const QString kExtrasButton = QStringLiteral("tap 344 50\n");

// Each call starts from an empty storage folder that is gone when it returns, so nothing carries
// over from one run to the next. The default network "none" makes the map tile lead to the static
// map. A script has to end in a newline, since "quit" follows it directly.
AppResult run(const QString& script, const QString& network = QStringLiteral("none")) {
    QTemporaryDir storage;
    AppOptions options(storage.path());
    options.network = network;
    return runApp(options, "settle\n" + script + "quit\n");
}

bool sheetShown(const QJsonObject& dump) {
    // The sheet counts as shown when the dump has the element at all; its visible flag is not
    // looked at.
    return !element(dump, "extrasSheet").isEmpty();
}

QStringList entryTexts(const QJsonObject& dump) {
    QStringList texts;
    // The loop has no upper bound and ends at the first missing index: with six entries, item0 to
    // item5 are read and the empty item6 returns the list. An entry after a gap in the numbering
    // would not be seen.
    for (int i = 0;; ++i) {
        const QJsonObject text =
            element(dump, QStringLiteral("extrasSheet/extrasPanel/extrasList/item%1/extrasRow_txt").arg(i));
        if (text.isEmpty())
            return texts;
        texts << text.value("text").toString();
    }
}

} // namespace

class ExtrasSheetTest : public QObject {
    Q_OBJECT

private slots:
    void opensOverEveryScreenAndClosesAgain_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        const struct {
            const char* name;
            QString script;
        } opens[] = {{"Menu key", "key menu\n"}, {"F2", "key f2\n"}, {"header button", kExtrasButton}};
        const struct {
            const char* name;
            QString script;
        } closes[] = {{"Back", "key back\n"},
                      {"dimming layer", "tap 240 300\n"},
                      {"Menu key again", "key menu\n"},
                      {"screen reader's Close", "act Close Press\n"}};
        // Every combination gets its own row: 9 routes, 3 ways to open and 4 ways to close make
        // 108 runs of the app.
        for (const Route& r : kRoutes)
            for (const auto& o : opens)
                for (const auto& c : closes)
                    QTest::addRow("%s, %s, %s", r.name, o.name, c.name)
                        << r.script << r.screen << o.script << c.script;
    }
    void opensOverEveryScreenAndClosesAgain() {
        QFETCH(QString, route);
        QFETCH(QString, screen);
        QFETCH(QString, open);
        QFETCH(QString, close);
        // The first state is taken before the sheet opens, to compare with the last one. The 400
        // of advance lets the panel finish sliding before it is measured. Nothing is advanced
        // after the close, so the sheet has to be gone from the very next dump.
        const AppResult r = run(route + "state\n" + open + "advance 400\ndump\n" + close + "dump\nstate\n");
        QCOMPARE(r.exitCode, 0);
        const QJsonObject opened = r.dumps().at(0);
        QCOMPARE(opened.value("screen").toString(), screen);
        QVERIFY(sheetShown(opened));
        // Compares texts, order and number at once, so a new or moved entry has to be changed here
        // too, and in the tap positions of eachEntryOpensItsScreen_data.
        QCOMPARE(entryTexts(opened), QStringList({"Search", "Now and next", "Restaurants", "What changed",
                                                  "Reminders", "Export my schedule"}));
        // Slid up to the bottom edge.
        const QJsonObject panel = element(opened, "extrasSheet/extrasPanel");
        // The panel's top plus the height of its ground has to give 800, the lower edge of the
        // layout; a panel still on its way would give another sum.
        QCOMPARE(panel.value("sceneY").toDouble() +
                     element(opened, "extrasPanelGround").value("height").toDouble(),
                 800.0);
        // Closing leaves the screen as it was.
        QVERIFY(!sheetShown(r.dumps().at(1)));
        QCOMPARE(r.dumps().at(1).value("screen").toString(), screen);
        QCOMPARE(r.states().at(1).value("screenID"), r.states().at(0).value("screenID"));
    }

    void notOfferedDuringTheMapPause() {
        // Both ways of opening are tried before any time is advanced, so they fall within the
        // pause. The third dump, 2000 later, shows the static map because the run has no network.
        const AppResult r =
            run("tap 125 445\nkey menu\ndump\n" + kExtrasButton + "dump\nadvance 2000\ndump\n");
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(r.dumps().at(i).value("screen").toString(), QString("map"));
            QVERIFY(!sheetShown(r.dumps().at(i)));
            // A missing element would read as not visible too; the last check, which wants true
            // for the same name, shows that the button is really found.
            QCOMPARE(element(r.dumps().at(i), "extrasButton").value("visible").toBool(), false);
        }
        // The static map after the pause offers it again.
        QCOMPARE(element(r.dumps().at(2), "extrasButton").value("visible").toBool(), true);
    }

    // Over the live map the sheet stands above the map; an entry takes the map away, and Back
    // brings the map again.
    void opensOverTheLiveMap() {
        // With the network up the same tile opens the live map. Search is chosen by its name, and
        // the two states are taken on the search screen and after Back.
        const AppResult r = run("tap 125 445\nadvance 2000\nkey menu\nadvance 400\nact Search Press\nstate\n"
                                "key back\nstate\n",
                                QStringLiteral("WIFI:up"));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.states().at(0).value("screenID").toString(), QString("search"));
        // The state holds an explicit null when there is no map; an absent key would be undefined,
        // for which isNull() is false.
        QVERIFY(r.states().at(0).value("map").isNull());
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("map"));
        // Without a map the zoom would read as 0, so 14 also shows that the map is there again.
        QCOMPARE(r.states().at(1).value("map").toObject().value("zoom").toInt(), 14);
    }

    void eachEntryOpensItsScreen_data() {
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("screen");
        // The entries lie 64 apart with the sheet at rest, so entry i is tapped at 428 + 64 * i:
        // Reminders, the fifth, at 428 + 4 * 64 = 684.
        QTest::newRow("tap Search") << "tap 240 428\n"
                                    << "search";
        QTest::newRow("tap Now and next") << "tap 240 492\n"
                                          << "now";
        QTest::newRow("tap Restaurants") << "tap 240 556\n"
                                         << "restaurants";
        QTest::newRow("tap What changed") << "tap 240 620\n"
                                          << "changes";
        QTest::newRow("tap Reminders") << "tap 240 684\n"
                                       << "reminders";
        // These rows choose the same entries by accessible name and action, and so do not depend
        // on positions.
        QTest::newRow("act Search Press") << "act Search Press\n"
                                          << "search";
        QTest::newRow("act Now and next Press") << "act Now and next Press\n"
                                                << "now";
        QTest::newRow("act Restaurants Press") << "act Restaurants Press\n"
                                               << "restaurants";
        QTest::newRow("act What changed Press") << "act What changed Press\n"
                                                << "changes";
        QTest::newRow("act Reminders Press") << "act Reminders Press\n"
                                             << "reminders";
    }
    void eachEntryOpensItsScreen() {
        QFETCH(QString, choose);
        QFETCH(QString, screen);
        // The tap positions hold only for the panel at rest, so the slide has to be over before
        // the entry is chosen.
        const AppResult r = run("key menu\nadvance 400\n" + choose + "dump\nstate\n");
        QCOMPARE(r.dumps().at(0).value("screen").toString(), screen);
        QVERIFY(!sheetShown(r.dumps().at(0)));
        QCOMPARE(r.states().at(0).value("screenID").toString(), screen);
    }

    // Back from an entry's screen comes back to the screen the sheet was opened over, built
    // afresh with the day it showed and its list where it was scrolled to; Back from there goes
    // where it always goes.
    void backFromAnEntryReturnsToTheScreenAsItStood_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("list");
        // Holds the key of the state under which the screen keeps its day, not a day itself:
        // "favDay" for my schedule, "currentDay" for the others.
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("backTo");
        // The 3000 of advance lets the glide after the drag run out; a list still moving would
        // have no fixed position to compare.
        QTest::newRow("schedule, Tuesday, scrolled")
            << "tap 125 225\ntap 448 141\ndrag 240 700 240 300 300 10\nadvance 3000\n"
            << "sessionList_mc"
            << "currentDay"
            << "main";
        QTest::newRow("speakers, scrolled") << "tap 355 225\ndrag 240 700 240 200 300 10\nadvance 3000\n"
                                            << "speakerList_mc"
                                            << "currentDay"
                                            << "main";
        QTest::newRow("my schedule, another day") << "tap 355 665\ntap 448 141\ntap 448 141\n"
                                                  << "sessionList_mc"
                                                  << "favDay"
                                                  << "main";
        QTest::newRow("session details, scrolled")
            << "tap 125 225\ntap 240 330\ndrag 240 700 240 500 300 10\nadvance 3000\n"
            << "sessionDetails_mc"
            << "currentDay"
            << "schedule";
    }
    void backFromAnEntryReturnsToTheScreenAsItStood() {
        QFETCH(QString, route);
        QFETCH(QString, list);
        QFETCH(QString, day);
        QFETCH(QString, backTo);
        // The tap at 428 chooses Search. The four states are the screen before, the search screen,
        // the screen after Back, and the one after a second Back; the two dumps go with the first
        // and the third.
        const AppResult r =
            run(route + "dump\nstate\nkey menu\nadvance 400\ntap 240 428\nstate\nkey back\ndump\nstate\n" +
                "key back\nstate\n");
        QCOMPARE(r.exitCode, 0);
        const QJsonObject before = r.states().at(0);
        QCOMPARE(r.states().at(1).value("screenID").toString(), QString("search"));
        const QJsonObject after = r.states().at(2);
        QCOMPARE(after.value("screenID"), before.value("screenID"));
        QCOMPARE(after.value(day), before.value(day));
        // Matters most for session details, which has to come back with the same session.
        QCOMPARE(after.value("currentSession"), before.value("currentSession"));
        const QJsonObject listBefore = element(r.dumps().at(0), list);
        // With a wrong list name both positions would read as 0 and compare equal, so the list has
        // to be found first.
        QVERIFY2(!listBefore.isEmpty(), qPrintable(list));
        // Dumped right after Back with no time advanced, so the list has to be built at its old
        // position, not moved there later.
        QCOMPARE(element(r.dumps().at(1), list).value("y").toDouble(), listBefore.value("y").toDouble());
        QCOMPARE(r.states().at(3).value("screenID").toString(), backTo);
    }
};

QTEST_MAIN(ExtrasSheetTest)
#include "test_app_extras_sheet.moc"
