// Clashes of starred sessions through the real app, on a day of touching, overlapping and nested
// sessions: the mark on the schedule and on my schedule, the line that names what a row clashes
// with, the free time between rows, the driver's favourites, and the bar that tells of a clash
// as a session is starred, with its Undo.

#include "AppRun.h"
#include "FixturePackage.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

QJsonObject session(int id, const char* time, const char* start, const char* title) {
    return {{"sessionID", id},
            {"day", "Monday"},
            {"time", time},
            {"timestamp", QString("2012-04-16 %1").arg(start)},
            {"title", title},
            {"speakerID", "1"},
            {"trackName", "Development"},
            {"room", "Lab B"},
            {"hasChild", "TRUE"},
            {"details", "<p>About.</p>"}};
}

// A, then B touching it, C overlapping B, D inside C (and B), and E after a half-hour gap.
QJsonArray programme() {
    return {session(3001, "9:00 AM to 10:00 AM", "09:00:00", "Alpha"),
            session(3002, "10:00 AM to 11:00 AM", "10:00:00", "Bravo"),
            session(3003, "10:30 AM to 11:30 AM", "10:30:00", "Charlie"),
            session(3004, "10:40 AM to 11:10 AM", "10:40:00", "Delta"),
            session(3005, "12:00 PM to 1:00 PM", "12:00:00", "Echo")};
}

// From the main menu, the schedule's row k (of Monday, the day on show) starred and left.
QString star(int row) {
    return QString("tap 240 %1\ntap 441 144\nsettle\nkey back\n").arg(230 + 100 * row);
}

// Stars A, C, D and E from the schedule, then opens B and stars it.
const QString kStarAllButB = "tap 125 225\n" + star(0) + star(2) + star(3) + star(4);
const QString kStarB = QStringLiteral("tap 240 330\ntap 441 144\nsettle\n");

AppResult run(const QString& script) {
    FixturePackage package(oneSpeaker(), programme());
    QTemporaryDir storage;
    AppOptions options(storage.path(), package.path());
    return runApp(options, "settle\n" + script + "quit\n");
}

QStringList favorites(const QJsonObject& state) {
    QStringList out;
    for (const auto& v : state.value("favorites").toArray()) {
        QStringList with;
        for (const auto& id : v.toObject().value("clashesWith").toArray())
            with << QString::number(id.toInt());
        out << QString("%1:%2").arg(v.toObject().value("sessionID").toInt()).arg(with.join(','));
    }
    return out;
}

QString text(const QJsonObject& dump, const QString& path) {
    return element(dump, path).value("text").toString();
}

} // namespace

class ClashesTest : public QObject {
    Q_OBJECT

private slots:
    void myScheduleShowsClashesAndFreeTime() {
        const AppResult r =
            run(kStarAllButB + kStarB + "key back\ndump\nkey back\ntap 355 665\nstate\ndump\n");
        QCOMPARE(r.exitCode, 0);
        // The day's schedule: the starred rows that clash carry the mark, the others not.
        const QJsonObject schedule = r.dumps().at(0);
        const bool marked[] = {false, true, true, true, false};
        for (int k = 0; k < 5; ++k)
            QCOMPARE(!element(schedule, QString("sessionList_mc/session%1/clash").arg(k)).isEmpty(),
                     marked[k]);

        // My schedule: touching sessions do not clash, overlapping and nested ones do.
        QCOMPARE(favorites(r.states().at(0)),
                 QStringList({"3001:", "3002:3003,3004", "3003:3002,3004", "3004:3002,3003", "3005:"}));
        const QJsonObject mine = r.dumps().at(1);
        QCOMPARE(text(mine, "sessionList_mc/session1/clash/clash_txt"), QString("Clash"));
        QVERIFY(element(mine, "sessionList_mc/session0/clash").isEmpty());
        QCOMPARE(text(mine, "sessionList_mc/session1/clashLine/clashLine_txt"),
                 QString("Clashes with 2 sessions"));
        QCOMPARE(text(mine, "sessionList_mc/session3/clashLine/clashLine_txt"),
                 QString("Clashes with 2 sessions"));
        QVERIFY(element(mine, "sessionList_mc/session4/clashLine").isEmpty());
        // The free time from the latest end before (11:30) to Echo, below the row before Echo.
        QCOMPARE(text(mine, "sessionList_mc/free3/freeTime_txt"), QString("30 min free"));
        QCOMPARE(element(mine, "sessionList_mc/free3").value("y").toDouble(),
                 element(mine, "sessionList_mc/session4").value("y").toDouble() - 24);
        // Each row shows its end in its time.
        QCOMPARE(text(mine, "sessionList_mc/session4/sessionTime_txt"), QString("12:00 PM to 1:00 PM"));
    }

    // A screen reader hears the clash in the row's name.
    void theClashIsInTheRowsName() {
        const AppResult r = run(kStarAllButB + kStarB + "key back\naccessible\n");
        const QJsonObject row =
            accessibleObject(r.linesWith("accessible").first().value("accessible").toArray(),
                             "Charlie, 10:30 AM to 11:30 AM, Lab B, with Ines Mora, Clash");
        QCOMPARE(row.value("role").toString(), QString("ListItem"));
    }

    void starringAClashingSessionTellsOfItForFourSeconds() {
        const AppResult r = run(kStarAllButB + kStarB + "dump\nadvance 3999\ndump\nadvance 1\ndump\n");
        const QJsonObject bar = element(r.dumps().at(0), "clashBar");
        QVERIFY(bar.value("visible").toBool());
        QCOMPARE(text(r.dumps().at(0), "clashBar_txt"), QString("Clashes with 2 sessions"));
        QVERIFY(element(r.dumps().at(1), "clashBar").value("visible").toBool());
        QVERIFY(!element(r.dumps().at(2), "clashBar").value("visible").toBool());
    }

    void undoTakesTheStarBack_data() {
        QTest::addColumn<QString>("undo");
        QTest::newRow("a tap") << "tap 420 768\n";
        QTest::newRow("a screen reader") << "act Undo Press\n";
    }
    void undoTakesTheStarBack() {
        QFETCH(QString, undo);
        const AppResult r = run(kStarAllButB + kStarB + undo + "settle\ndump\nstate\nkey back\nkey back\n" +
                                "tap 355 665\nstate\n");
        QCOMPARE(r.exitCode, 0);
        QVERIFY(!element(r.dumps().at(0), "clashBar").value("visible").toBool());
        QCOMPARE(element(r.dumps().at(0), "favoriteStatus_mc").value("look").toInt(), 1);
        // The same statement as a tap on the star: saved, as the trace says.
        QCOMPARE(r.states().at(0).value("debug_txt").toString(), QString("fav1savedfav0saved"));
        QCOMPARE(favorites(r.states().at(1)), QStringList({"3001:", "3003:3004", "3004:3003", "3005:"}));
    }

    // A session that clashes with nothing starred shows no bar; off my schedule, favourites are
    // null.
    void noBarWithoutAClash() {
        const AppResult r =
            run("tap 125 225\n" + star(0) + "tap 240 530\ntap 441 144\nsettle\ndump\nstate\n");
        QVERIFY(!element(r.dumps().at(0), "clashBar").value("visible").toBool());
        QVERIFY(r.states().at(0).value("favorites").isNull());
    }
};

QTEST_GUILESS_MAIN(ClashesTest)
#include "test_app_clashes.moc"
