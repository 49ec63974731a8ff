// Reminders of starred sessions through the real app on the virtual clock: a table of moments
// (before, at and after the lead time, a start within it, the lead times, reminders off), the
// reminders of sessions that an update moves or cancels, stars toggled while the app runs, and a
// conference in another time zone than the device. Under the driver a reminder is a line of its
// own; `state` tells the reminders still to come.

#include "AppRun.h"
#include "AttendeeStore.h"
#include "DataServer.h"
#include "FixturePackage.h"
#include "system/PreferencesStore.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Goes straight after the port in the base URL that anUpdateMovesAndCancels writes, so it has to
// begin with its own slash.
const QString kBase = QStringLiteral("/clients/mobile/quillon/2012/");

// The start is given twice, as words in `time` and as a timestamp in `stamp`, and nothing here
// checks that they agree: a session moved to another start needs both changed.
QJsonObject session(int id, const char* day, const char* time, const char* stamp, const char* room,
                    const char* title) {
    return {{"sessionID", id},       {"day", day},
            {"time", time},          {"timestamp", stamp},
            {"title", title},        {"speakerID", "1"},
            {"trackName", "Mobile"}, {"room", room},
            {"hasChild", "TRUE"},    {"details", "<p>About it.</p>"}};
}

// Starred once installed: 3001, 3002 and 3004.
QJsonArray programme() {
    // 3001 and 3002 start 15 minutes apart, so their reminders fall at different moments under one
    // lead time. 3003 starts unstarred and so is missing from the expected lists until a test
    // stars it. 3004 is on the next day, for runs that pass midnight.
    return {
        session(3001, "Monday", "2:15 PM to 3:15 PM", "2012-04-16 14:15:00", "Room 204", "Sync Done Right"),
        session(3002, "Monday", "2:30 PM to 3:30 PM", "2012-04-16 14:30:00", "Room 206", "Paper Prototypes"),
        session(3003, "Monday", "4:00 PM to 5:00 PM", "2012-04-16 16:00:00", "Harbour Hall",
                "Push, Politely"),
        session(3004, "Tuesday", "9:00 AM to 10:00 AM", "2012-04-17 09:00:00", "Room 112", "Offline First")};
}

// One attendee's installation, kept over several runs of the app. install() comes first, since it
// makes the database and sets the stars; each start() after it works on the same storage, so what
// one run stores the next one finds.
struct ReminderRun {
    FixturePackage package{oneSpeaker(), programme()};
    // Deleted with its contents when the struct goes out of scope, so no stars or preferences pass
    // from one test to the next.
    QTemporaryDir storage;

    QString db() const { return storage.filePath("sessions.db"); }

    // A failed check in here returns from install() alone: the calling test is marked as failed
    // but goes on with its next line.
    void install(std::optional<double> lead = std::nullopt) {
        QCOMPARE(runApp(AppOptions(storage.path(), package.path()), "settle\nquit\n").exitCode, 0);
        // The app has quit by now, so the stars are set directly in its database. An UPDATE that
        // matches no row is no SQL error, so these IDs have to be kept in step with programme() by
        // hand.
        QCOMPARE(execSql(db(), "UPDATE sessions SET favorite = 1 WHERE sessionID IN (3001, 3002, 3004)"),
                 QString());
        // Without a lead time nothing is written, which leaves the app to its default. 0 is a
        // value like the others and is stored: it means off, not unset.
        if (lead)
            QVERIFY(platform::PreferencesStore(storage.path(), "attendeeID")
                        .setNumber(kReminderMinutesKey, *lead));
    }

    AppResult start(const QString& now, const QString& script, const QStringList& extra = {},
                    const QString& network = "none") {
        AppOptions options(storage.path(), package.path());
        // Carries no zone and is read on the device's clock: in aConferenceInAnotherZone 20:00
        // here is 14:00 at the conference.
        options.now = now;
        options.network = network;
        options.extra = extra;
        return runApp(options, script);
    }
};

// The reminders raised, in order, as "3001".
QStringList raised(const AppResult& r) {
    QStringList out;
    // Order and repeats are kept, so a reminder raised twice fails the comparison.
    for (const QJsonObject& line : r.lines) {
        // Lines without an "event" give an empty string here and are passed over.
        if (line.value("event").toString() == "notification")
            out << QString::number(line.value("sessionID").toInt());
    }
    return out;
}

// The reminders to come in the last state, as "3001@2012-04-16T14:05:00".
QStringList planned(const AppResult& r) {
    QStringList out;
    // Needs a script with at least one `state`, as last() may not be called on an empty list. A
    // missing "reminders" gives an empty array, so an expected empty list does not tell the two
    // apart.
    for (const auto& v : r.states().last().value("reminders").toArray())
        out << QStringLiteral("%1@%2")
                   .arg(v.toObject().value("sessionID").toInt())
                   .arg(v.toObject().value("at").toString());
    return out;
}

} // namespace

// Each test makes its own ReminderRun, scripts the app on the virtual clock and checks the printed
// lines. The expected moments are the session's start less the lead time: 14:15 less 10 minutes is
// 14:05.
class RemindersTest : public QObject {
    Q_OBJECT

private slots:
    void moments_data() {
        QTest::addColumn<double>("lead"); // NaN: never set (the default, 10)
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("advanceMinutes");
        QTest::addColumn<QStringList>("notified");
        QTest::addColumn<QStringList>("toCome");
        // The column holds a plain double, so "never set" needs a value that is no lead time; 0 is
        // taken, as it means off.
        const double unset = std::numeric_limits<double>::quiet_NaN();
        const QString tuesday = "3004@2012-04-17T08:50:00";
        QTest::newRow("long before") << unset << "2012-04-16T09:30:00" << 0 << QStringList{}
                                     << QStringList{"3001@2012-04-16T14:05:00", "3002@2012-04-16T14:20:00",
                                                    tuesday};
        // With the next row this pins the edge: at 14:04:59 the reminder is still to come, at
        // 14:05:00 it is raised.
        QTest::newRow("a second before the lead time")
            << unset << "2012-04-16T14:04:59" << 0 << QStringList{}
            << QStringList{"3001@2012-04-16T14:05:00", "3002@2012-04-16T14:20:00", tuesday};
        QTest::newRow("at the lead time") << unset << "2012-04-16T14:00:00" << 5 << QStringList{"3001"}
                                          << QStringList{"3002@2012-04-16T14:20:00", tuesday};
        // 14:07 lies between the reminder's moment, 14:05, and the start, 14:15, so it is raised
        // without the clock being advanced.
        QTest::newRow("starting within the lead time: at once")
            << unset << "2012-04-16T14:07:00" << 0 << QStringList{"3001"}
            << QStringList{"3002@2012-04-16T14:20:00", tuesday};
        // A minute after the 14:15 start 3001 is neither raised nor still to come, while 3002
        // keeps its reminder.
        QTest::newRow("starting after the start: missed")
            << unset << "2012-04-16T14:16:00" << 0 << QStringList{}
            << QStringList{"3002@2012-04-16T14:20:00", tuesday};
        QTest::newRow("through the afternoon")
            << unset << "2012-04-16T13:00:00" << 120 << QStringList{"3001", "3002"} << QStringList{tuesday};
        // 1439 minutes from 13:00 end at 12:59 on Tuesday, past the 08:50 reminder of 3004.
        QTest::newRow("through the night into Tuesday")
            << unset << "2012-04-16T13:00:00" << 24 * 60 - 1 << QStringList{"3001", "3002", "3004"}
            << QStringList{};
        // The run ends at 13:50, past 3001's 13:45 and short of 3002's 14:00.
        QTest::newRow("thirty minutes before")
            << 30.0 << "2012-04-16T13:40:00" << 10 << QStringList{"3001"}
            << QStringList{"3002@2012-04-16T14:00:00", "3004@2012-04-17T08:30:00"};
        // The run ends at 14:10, exactly five minutes before 3001. Ten minutes would raise 3001 as
        // well, at once; it is the 14:25 and 08:55 still to come that show the five is used.
        QTest::newRow("five minutes before")
            << 5.0 << "2012-04-16T14:06:00" << 4 << QStringList{"3001"}
            << QStringList{"3002@2012-04-16T14:25:00", "3004@2012-04-17T08:55:00"};
        // At this moment the default would raise 3001 at once, so the empty lists show that a
        // stored 0 is not taken as unset.
        QTest::newRow("off") << 0.0 << "2012-04-16T14:07:00" << 120 << QStringList{} << QStringList{};
        // A lead of seven would put 3001 at 14:08, after the run's end at 14:05; that it is raised
        // shows the fall back to ten.
        QTest::newRow("a stored time none of the choices: ten")
            << 7.0 << "2012-04-16T14:00:00" << 5 << QStringList{"3001"}
            << QStringList{"3002@2012-04-16T14:20:00", tuesday};
    }
    void moments() {
        QFETCH(double, lead);
        QFETCH(QString, now);
        QFETCH(int, advanceMinutes);
        QFETCH(QStringList, notified);
        QFETCH(QStringList, toCome);
        ReminderRun run;
        // NaN is unequal even to itself, so it has to be found with isnan and not by comparing.
        run.install(std::isnan(lead) ? std::nullopt : std::optional(lead));
        // `advance` counts in milliseconds: 5 minutes become 300000.
        const AppResult r =
            run.start(now, QString("settle\nadvance %1\nstate\nquit\n").arg(qint64{advanceMinutes} * 60000));
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(raised(r), notified);
        QCOMPARE(planned(r), toCome);
        const bool odd = lead == 7.0;
        // The stored 7 is reported on one line of the errors; the other rows must report nothing
        // about it.
        QCOMPARE(r.errors.split('\n').filter("reminder time").size(), odd ? 1 : 0);
    }

    void aReminderTellsTheSessionOnItsLine() {
        ReminderRun run;
        run.install();
        const AppResult r = run.start("2012-04-16T14:00:00", "settle\nadvance 300000\nquit\n");
        const PrintedLines events = r.linesWith("event");
        QCOMPARE(events.size(), 1);
        // The whole object is compared, so a field added to the event fails here too.
        QCOMPARE(events.first(), (QJsonObject{{"event", "notification"},
                                              {"summary", "Sync Done Right"},
                                              {"body", "Starts at 2:15 PM in Room 204"},
                                              {"sessionID", 3001}}));
    }

    // An update moves 3001 to 4:30 PM and cancels 3002: the first is reminded at its new time,
    // the second not at all.
    void anUpdateMovesAndCancels() {
        ReminderRun run;
        run.install();
        DataServer data;
        data.serve("timecheck.xml", "<t><timestamp>2012-04-16 12:00:00</timestamp></t>");
        // The update repeats the fields of 3001 with a new time, again both as words and as a
        // timestamp; the delete names just the ID.
        data.serve("updates.xml",
                   "<updates><session><action>update</action><sessionID>3001</sessionID><time>4:30 PM to "
                   "5:30 PM</time>"
                   "<day>Monday</day><timestamp>2012-04-16 16:30:00</timestamp><title>Sync Done Right</title>"
                   "<speakerID>1</speakerID><room>Room 204</room><trackName>Mobile</trackName></session>"
                   "<session><action>delete</action><sessionID>3002</sessionID></session></updates>");
        const QString settings = run.storage.filePath("settings.ini");
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The server's port is known only while the test runs, so the settings are written here,
        // and closed before the app starts so that their contents are on the disk.
        file.write(QString("[update]\nbaseUrl=http://127.0.0.1:%1%2\n").arg(data.port()).arg(kBase).toUtf8());
        file.close();
        // 9000000 ms take the clock from 14:00 to 16:30: past the new reminder at 16:20, and past
        // the old ones at 14:05 and 14:20, which would show up in raised() had they been kept.
        const AppResult r = run.start("2012-04-16T14:00:00", "settle\nstate\nadvance 9000000\nstate\nquit\n",
                                      {"--settings", settings}, "WIFI:up");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QStringList first;
        // planned() reads the last state, after the advance; the plan wanted here is the one
        // before it.
        for (const auto& v : r.states().first().value("reminders").toArray())
            first << QString::number(v.toObject().value("sessionID").toInt()) + "@" +
                         v.toObject().value("at").toString();
        QCOMPARE(first, (QStringList{"3001@2012-04-16T16:20:00", "3004@2012-04-17T08:50:00"}));
        QCOMPARE(raised(r), QStringList{"3001"});
        const PrintedLines events = r.linesWith("event");
        QCOMPARE(events.first().value("body").toString(), QString("Starts at 4:30 PM in Room 204"));
    }

    // The star of the schedule's first Monday row (3001) taken away, and that of the third (3003)
    // given, on the details screen while the app runs.
    void starsToggledWhileRunning() {
        ReminderRun run;
        run.install();
        // The taps are fixed points of the layout: the schedule, its first row, the star on the
        // details, and after Back the row 200 lower, the third. The advance of three hours ends at
        // 16:00, past the 15:50 reminder of 3003.
        const AppResult r =
            run.start("2012-04-16T13:00:00",
                      "settle\ntap 125 225\ntap 240 230\ntap 441 149\nsettle\nstate\nkey back\n"
                      "tap 240 430\ntap 441 149\nsettle\nstate\nadvance 10800000\nstate\nquit\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.states().size(), 3);
        QCOMPARE(r.states().at(0).value("currentSession").toObject().value("sessionID").toInt(), 3001);
        QVERIFY(!r.states().at(0).value("currentSession").toObject().value("favorite").toBool());
        QCOMPARE(r.states().at(1).value("currentSession").toObject().value("sessionID").toInt(), 3003);
        QStringList afterBoth;
        for (const auto& v : r.states().at(1).value("reminders").toArray())
            afterBoth << QString::number(v.toObject().value("sessionID").toInt());
        QCOMPARE(afterBoth, (QStringList{"3002", "3003", "3004"}));
        // 3001 lost its star before 14:05 and stays silent; 3004 is not due until Tuesday.
        QCOMPARE(raised(r), (QStringList{"3002", "3003"}));
    }

    // The programme's times are the conference's: a device on Berlin's clock reminds of a
    // session at 2:15 PM in New York at 8:05 PM its own time, and tells the time on New York's.
    void aConferenceInAnotherZone() {
        ReminderRun run;
        run.install();
        const QString settings = run.storage.filePath("settings.ini");
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[conference]\ntimeZone=America/New_York\n");
        file.close();
        // In April Berlin is six hours ahead of New York, so the run starts at 14:00 conference
        // time and its 300000 ms end at 14:05.
        const AppResult r = run.start("2012-04-16T20:00:00", "settle\nstate\nadvance 300000\nstate\nquit\n",
                                      {"--settings", settings});
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        // The planned moment is told on the conference's clock, not as 20:05.
        QCOMPARE(r.states().first().value("reminders").toArray().first().toObject().value("at").toString(),
                 QString("2012-04-16T14:05:00"));
        QCOMPARE(raised(r), QStringList{"3001"});
        QCOMPARE(r.linesWith("event").first().value("body").toString(),
                 QString("Starts at 2:15 PM in Room 204"));
    }

    // The reminders screen from the extras sheet: each choice marked, kept in the store, planned
    // by at once and in the next run.
    void theRemindersScreen_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QStringList>("toCome");
        QTest::newRow("off") << 0 << 0 << QStringList{};
        QTest::newRow("5 minutes") << 1 << 5
                                   << QStringList{"3001@2012-04-16T14:10:00", "3002@2012-04-16T14:25:00",
                                                  "3004@2012-04-17T08:55:00"};
        QTest::newRow("10 minutes, as it was")
            << 2 << 10
            << QStringList{"3001@2012-04-16T14:05:00", "3002@2012-04-16T14:20:00",
                           "3004@2012-04-17T08:50:00"};
        QTest::newRow("15 minutes") << 3 << 15
                                    << QStringList{"3001@2012-04-16T14:00:00", "3002@2012-04-16T14:15:00",
                                                   "3004@2012-04-17T08:45:00"};
        QTest::newRow("30 minutes") << 4 << 30
                                    << QStringList{"3001@2012-04-16T13:45:00", "3002@2012-04-16T14:00:00",
                                                   "3004@2012-04-17T08:30:00"};
    }
    void theRemindersScreen() {
        QFETCH(int, option);
        QFETCH(int, minutes);
        QFETCH(QStringList, toCome);
        // Gathers the text of every marked row, so comparing with a list of one also proves that
        // no second choice is marked.
        const auto chosen = [](const QJsonObject& dump) {
            QStringList out;
            for (int k = 0; k < 5; ++k) {
                const QString row = QStringLiteral("reminderOptions/reminderOption%1").arg(k);
                if (element(dump, row + "/reminderOptionOn").value("visible").toBool())
                    out << element(dump, row + "/reminderOption_txt").value("text").toString();
            }
            return out;
        };
        // In the order of the option numbers, since the texts are looked up by `option`; the loop
        // above counts the same five.
        const QStringList texts{"Off", "5 minutes", "10 minutes", "15 minutes", "30 minutes"};
        const QString openIt = "key menu\nadvance 400\ntap 240 684\n";
        ReminderRun run;
        run.install();
        // The rows are 64 apart from 282 on, so option 4 is tapped at 538. The first dump shows
        // the screen before the choice and the second after it; the last state is taken after
        // Back.
        const AppResult r =
            run.start("2012-04-16T09:30:00", "settle\n" + openIt + "dump\n" +
                                                 QString("tap 240 %1\n").arg(282 + 64 * option) +
                                                 "dump\nstate\nkey back\nstate\nquit\n");
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.dumps().at(0).value("screen").toString(), QString("reminders"));
        QCOMPARE(chosen(r.dumps().at(0)), QStringList{"10 minutes"});
        QCOMPARE(chosen(r.dumps().at(1)), QStringList{texts.at(option)});
        QCOMPARE(planned(r), toCome);
        QCOMPARE(r.states().last().value("screenID").toString(), QString("main"));
        // install() stored no lead time, so for the "10 minutes, as it was" row too the value must
        // have been written by the run.
        QCOMPARE(platform::PreferencesStore(run.storage.path(), "attendeeID").number(kReminderMinutesKey),
                 std::optional(double(minutes)));

        // No install() here: this run has to find the choice in the storage the first one left.
        const AppResult next = run.start("2012-04-16T09:30:00", "settle\nstate\n" + openIt + "dump\nquit\n");
        QCOMPARE(planned(next), toCome);
        QCOMPARE(chosen(next.dumps().first()), QStringList{texts.at(option)});
    }

    void remindersAreGivenOnEveryScreen() {
        ReminderRun run;
        run.install();
        const AppResult r =
            run.start("2012-04-16T09:30:00", "settle\ntap 125 225\nstate\ntap 240 230\nstate\nquit\n");
        QCOMPARE(r.states().size(), 2);
        // The two states come from the schedule and from a session's details; both must list the
        // three starred sessions, and "changes" must be an array even when it is empty.
        for (qsizetype i = 0; i < r.states().size(); ++i) {
            QCOMPARE(r.states().at(i).value("reminders").toArray().size(), 3);
            QVERIFY(r.states().at(i).value("changes").isArray());
        }
    }
};

QTEST_APPLESS_MAIN(RemindersTest)
#include "test_app_reminders.moc"
