// The app used as a screen-reader user uses it, through the real binary and the driver's
// `accessible` and `act` alone: from the main menu to a session, starring it and back, a marker
// of the map, and the error lines of names and actions that are not there.

#include "AppRun.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The row's accessible name, typed as it stands into the `act` lines. It may hold spaces and
// commas because `act` takes the last word as the action and all before it as the name.
const QString kKeynote =
    QStringLiteral("Keynote: Building for the Next Six Million, 9:00 AM to 10:00 AM, Harbour "
                   "Hall, with Thandiwe Mokoena");

// A row far down the schedule. With no scrolling it is not an object at all, after two ScrollDown
// actions it exists below the bottom edge, and after three it can be pressed; the tests below rely
// on each of these.
const QString kLocalizing = QStringLiteral(
    "Localizing Apps for Twenty Languages, 4:00 PM to 5:00 PM, Room 204, with Sofia Marchetti");

// A value that is missing or is no array gives an empty list. A check that a state is absent would
// therefore pass on an object that was not found, so the tests check the role or another value
// first.
QStringList strings(const QJsonValue& array) {
    QStringList out;
    for (const auto& v : array.toArray())
        out << v.toString();
    return out;
}

} // namespace

// Each run starts the binary on a storage directory of its own, so no star or other saved state
// passes from one test to the next and they may run in any order. A script goes in, and the
// printed lines are picked out by their key: one "accessible" line for each tree asked for, one
// "state" line for each state.
class AccessibleWalkTest : public QObject {
    Q_OBJECT

private slots:
    void toASessionStarredAndBack() {
        QTemporaryDir storage;
        // One press is written in lower case: the action's name is matched whatever its case.
        const AppResult r = runApp(AppOptions(storage.path()), "settle\n"
                                                               "accessible\n"
                                                               "act Schedule Press\n"
                                                               "accessible\n"
                                                               "act " +
                                                                   kKeynote +
                                                                   " press\n"
                                                                   "accessible\n"
                                                                   "act Favourite Toggle\n"
                                                                   "settle\n"
                                                                   "accessible\n"
                                                                   "state\n"
                                                                   "act Back Press\n"
                                                                   "accessible\n"
                                                                   "act Back Press\n"
                                                                   "state\n"
                                                                   "act Back Press\n");
        QCOMPARE(r.exitCode, 0);
        // The script has no quit. Its last Back is pressed on the main menu, where the second
        // state places the app, and the app must then leave by itself.
        QVERIFY(r.printed("exit"));
        const PrintedLines trees = r.linesWith("accessible");
        // The trees in order: the main menu, the schedule, the details before the star, the
        // details after it, and the schedule again. The count is checked first because the indexes
        // below depend on it.
        QCOMPARE(trees.size(), 5);

        const QJsonObject schedule = accessibleObject(trees.at(0).value("accessible").toArray(), "Schedule");
        QCOMPARE(schedule.value("role").toString(), "Button");
        QCOMPARE(strings(schedule.value("actions")), QStringList{"Press"});
        // Left, top, width and height in the layout's coordinates. The middle, 125,225, is where a
        // finger would tap.
        QCOMPARE(schedule.value("rect").toArray(), QJsonArray({20, 125, 210, 200}));

        const QJsonObject row = accessibleObject(trees.at(1).value("accessible").toArray(), kKeynote);
        QCOMPARE(row.value("role").toString(), "ListItem");
        QVERIFY(!strings(row.value("states")).contains("checked"));

        const QJsonObject before = accessibleObject(trees.at(2).value("accessible").toArray(), "Favourite");
        QCOMPARE(before.value("role").toString(), "CheckBox");
        QCOMPARE(strings(before.value("actions")), QStringList{"Toggle"});
        // The full list is compared, so the star must be neither checked nor out of view at this
        // point.
        QCOMPARE(strings(before.value("states")), QStringList{"checkable"});
        const QJsonObject after = accessibleObject(trees.at(3).value("accessible").toArray(), "Favourite");
        QCOMPARE(strings(after.value("states")), QStringList({"checkable", "checked"}));

        const PrintedLines states = r.states();
        QCOMPARE(states.at(0).value("screenID").toString(), "sessionDetails");
        // The star is checked in the app's own state as well as in the tree, so a check box that
        // only looks checked would not do.
        QCOMPARE(states.at(0).value("currentSession").toObject().value("favorite").toBool(), true);
        // Back on the schedule, the row shows its star.
        const QJsonObject starred = accessibleObject(trees.at(4).value("accessible").toArray(), kKeynote);
        QVERIFY(strings(starred.value("states")).contains("checked"));
        QCOMPARE(states.at(1).value("screenID").toString(), "main");
    }

    // A marker of the live map is a button named by its information text; pressing it opens
    // its balloon, which reads as a text.
    void aMapMarkerOpensItsBalloon() {
        QTemporaryDir storage;
        AppOptions options(storage.path());
        // The markers belong to the live map, which needs a network that is up.
        options.network = QStringLiteral("WIFI:up");
        // Time is advanced after each press, 2000 for the map to come up and 600 for the balloon
        // to open, so that each tree shows the finished screen.
        const AppResult r = runApp(options, "settle\n"
                                            "act Venue Map Press\n"
                                            "advance 2000\n"
                                            "settle\n"
                                            "accessible\n"
                                            "act Casa Alvarado, 5 Sailmaker Street Press\n"
                                            "advance 600\n"
                                            "accessible\n");
        const PrintedLines trees = r.linesWith("accessible");
        QCOMPARE(trees.size(), 2);
        const QJsonObject venue = accessibleObject(trees.at(0).value("accessible").toArray(),
                                                   "Quillon, 1 Ropewalk Quay, Saltmere Docks");
        QCOMPARE(venue.value("role").toString(), "Button");
        QCOMPARE(strings(venue.value("actions")), QStringList{"Press"});
        // The balloon's name has no comma after "Casa Alvarado", while the marker's has one. The
        // lookup by this name therefore cannot find the marker in place of the balloon.
        const QJsonObject balloon =
            accessibleObject(trees.at(1).value("accessible").toArray(), "Casa Alvarado 5 Sailmaker Street");
        QCOMPARE(balloon.value("role").toString(), "StaticText");
    }

    // A list builds its rows near the screen only: a row far down is no object until the list
    // is scrolled by its accessible actions, and opens once they have brought it into view.
    void aRowFarDownIsReachedByScrollingTheList() {
        const QString localizing = kLocalizing;
        QTemporaryDir storage;
        const AppResult r = runApp(AppOptions(storage.path()),
                                   "settle\nact Schedule Press\naccessible\nact Sessions ScrollDown\n"
                                   "act Sessions ScrollDown\nact Sessions ScrollDown\naccessible\nact " +
                                       localizing + " Press\nstate\n");
        const PrintedLines trees = r.linesWith("accessible");
        QCOMPARE(trees.size(), 2);
        const QJsonObject list = accessibleObject(trees.at(0).value("accessible").toArray(), "Sessions");
        // The tree prints these names with a space, but `act` is given ScrollDown in one word,
        // since only its last word is read as the action.
        QCOMPARE(strings(list.value("actions")), (QStringList{"Scroll Up", "Scroll Down"}));
        // An empty object means that the name is not in the tree: before the scrolling the row has
        // not been built, and after the third step it has.
        QVERIFY(accessibleObject(trees.at(0).value("accessible").toArray(), localizing).isEmpty());
        QVERIFY(!accessibleObject(trees.at(1).value("accessible").toArray(), localizing).isEmpty());
        const QJsonObject state = r.states().first();
        QCOMPARE(state.value("screenID").toString(), "sessionDetails");
        QCOMPARE(state.value("currentSession").toObject().value("title").toString(),
                 "Localizing Apps for Twenty Languages");
    }

    // `line` may be several script lines. The ones before the last lead to the screen in question
    // and must succeed; `error` is what the last one prints.
    void namesAndActionsThatAreNotThere_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("error");
        // A single word is left after `act`, and it cannot be both the name and the action.
        QTest::newRow("no name") << "act Press"
                                 << "act needs the name of an accessible object and an action";
        QTest::newRow("unknown name") << "act Timetable Press"
                                      << "no accessible object is named Timetable";
        QTest::newRow("unknown action") << "act Schedule Toggle"
                                        << "Schedule offers no action Toggle, only Press";
        QTest::newRow("a text") << "act 9:30 AM Press"
                                << "9:30 AM offers no actions";
        QTest::newRow("arguments") << "accessible now"
                                   << "accessible takes no arguments";
        // The status belongs to the dialog that waits above the screen, so it is both invisible
        // and out of view. The error must speak of the first: "is not shown" goes before "is out
        // of view".
        QTest::newRow("hidden") << QStringLiteral("act Schedule Press\nact ") + kKeynote +
                                       " Press\nact Validating Attendee ID... Press"
                                << "Validating Attendee ID... is not shown";
        // Out of the reach of a finger: the dialog waiting above the screen, the details under
        // the open dialog, a row below the bottom edge.
        QTest::newRow("the dialog out of view")
            << QStringLiteral("act Schedule Press\nact ") + kKeynote + " Press\nact Save Press"
            << "Save is out of view";
        // The advance lets the dialog finish its slide, so that it covers the star when the toggle
        // is tried.
        QTest::newRow("under the open dialog")
            << QStringLiteral("act Schedule Press\nact ") + kKeynote +
                   " Press\nact Rate this session Press\nadvance 1000\nact Favourite Toggle"
            << "Favourite is out of view";
        // Two steps, one fewer than the row needs: it is already an object, so the error is about
        // the view and not about an unknown name.
        QTest::newRow("a row below the screen")
            << QStringLiteral("act Schedule Press\nact Sessions ScrollDown\nact Sessions ScrollDown\nact ") +
                   kLocalizing + " Press"
            << QStringLiteral("%1 is out of view").arg(kLocalizing);
    }

    void namesAndActionsThatAreNotThere() {
        QFETCH(QString, line);
        QFETCH(QString, error);
        QTemporaryDir storage;
        const AppResult r = runApp(AppOptions(storage.path()), "settle\n" + line + "\nstate\n");
        QCOMPARE(r.exitCode, 2);
        const PrintedLines errors = r.linesWith("error");
        QCOMPARE(errors.first().value("error").toString(), error);
        // The last line of the row is the one at fault. "act Press" has no line break and gives 2;
        // the row with the open dialog has four and gives 6.
        QCOMPARE(errors.first().value("line").toInt(), 2 + static_cast<int>(line.count('\n')));
        // No state is printed, so the run stopped at the failing line and did not carry on with
        // the rest of the script.
        QVERIFY(r.states().isEmpty());
    }
};

QTEST_MAIN(AccessibleWalkTest)
#include "test_app_accessible_walk.moc"
