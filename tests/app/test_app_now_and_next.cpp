// Now and next through the real app on a small programme of its own: what it shows at a table
// of moments (before the conference, during sessions, between two days, the last session, after
// the end), on a device clock of another zone, and the list following the clock minute by
// minute as sessions start and end.

#include "AppRun.h"
#include "FixturePackage.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds one session record. The start goes into timestamp, while the end stands only in the time
// text, so the two must agree on the start. The room comes from the last two digits of the id:
// 2101 is in Room 1 and 2202 in Room 2, which the expected status lines rely on.
QJsonObject session(int id, const char* day, const char* date, const char* time, const char* start) {
    return {{"sessionID", id},
            {"day", day},
            {"time", time},
            {"timestamp", QString("%1 %2").arg(date, start)},
            {"title", QString("Session %1").arg(id)},
            {"speakerID", "1"},
            {"trackName", "Development"},
            {"room", QString("Room %1").arg(id % 100)},
            {"hasChild", "TRUE"},
            {"details", "<p>About.</p>"}};
}

// The expected minutes in the tests are worked out from these times. Monday's two sessions overlap
// from 9:30 to 10:00, and Tuesday 17 April is left empty between two days that have sessions.
QJsonArray programme() {
    return {session(2101, "Sunday", "2012-04-15", "9:00 AM to 9:45 AM", "09:00:00"),
            session(2102, "Sunday", "2012-04-15", "10:15 AM to 11:00 AM", "10:15:00"),
            session(2201, "Monday", "2012-04-16", "9:00 AM to 10:00 AM", "09:00:00"),
            session(2202, "Monday", "2012-04-16", "9:30 AM to 10:15 AM", "09:30:00"),
            session(2401, "Wednesday", "2012-04-18", "4:00 PM to 5:00 PM", "16:00:00")};
}

const QString kOpenNow = QStringLiteral("key menu\nadvance 400\nact Now and next Press\n");

// Plays a script with the now and next list already open and returns what the app reported. The
// script must end with a newline, since quit is appended straight after it. Each call has its own
// storage directory, which lasts until the run is over and is then deleted, so nothing saved
// passes from one run to the next.
AppResult runAt(const QString& now, const QString& script) {
    FixturePackage package(oneSpeaker(), programme());
    QTemporaryDir storage;
    AppOptions options(storage.path(), package.path());
    options.now = now;
    return runApp(options, "settle\n" + kOpenNow + script + "quit\n");
}

// The rows of a state, as "id status minutes".
QStringList rows(const QJsonObject& state) {
    // Keeps the order of the state, so comparisons check the order of the sessions too. A state
    // without a now object or sessions gives an empty list.
    QStringList out;
    for (const auto& v : state.value("now").toObject().value("sessions").toArray()) {
        const QJsonObject row = v.toObject();
        out << QString("%1 %2 %3")
                   .arg(row.value("sessionID").toInt())
                   .arg(row.value("status").toString())
                   .arg(row.value("minutes").toInt());
    }
    return out;
}

// A missing text reads as an empty string, which compares equal to the QString() of the table rows
// that expect no heading.
QString heading(const QJsonObject& dump) {
    return element(dump, "nowList_mc/nowHeading/heading_txt").value("text").toString();
}

// The status field's name repeats from row to row, so the whole dump is searched and the texts are
// gathered in its order.
QStringList lines(const QJsonObject& dump) {
    QStringList out;
    for (const auto& v : dump.value("elements").toArray()) {
        if (v.toObject().value("name") == "nowStatus_txt")
            out << v.toObject().value("text").toString();
    }
    return out;
}

} // namespace

class NowAndNextTest : public QObject {
    Q_OBJECT

private slots:
    void showsWhatRunsAtTheMoment_data() {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("lines");
        // Noon to 9:00 AM the next day is 21 hours, or 1260 minutes. Session 2102, 75 minutes
        // after the first, is not listed, whereas Monday's second, 30 minutes after its first, is
        // in the rows below.
        QTest::newRow("the day before") << "2012-04-14T12:00:00"
                                        << "Quillon 2012 starts on Sunday 15 April"
                                        << QStringList{"2101 next 1260"} << QStringList{"9:00 AM · Room 1"};
        QTest::newRow("an hour before the first of a day")
            << "2012-04-16T08:30:00" << QString() << QStringList{"2201 next 30", "2202 next 60"}
            << QStringList{"In 30 min · Room 1", "In 60 min · Room 2"};
        // For a running session the minutes count to its end: from 9:40 it is 20 to 10:00 and 35
        // to 10:15.
        QTest::newRow("two sessions running")
            << "2012-04-16T09:40:00" << QString() << QStringList{"2201 now 20", "2202 now 35"}
            << QStringList{"Now · until 10:00 AM", "Now · until 10:15 AM"};
        QTest::newRow("after a day's last session")
            << "2012-04-15T20:00:00"
            << "Tomorrow" << QStringList{"2201 next 780", "2202 next 810"}
            << QStringList{"9:00 AM · Room 1", "9:30 AM · Room 2"};
        // Tuesday noon to Wednesday 4:00 PM is 28 hours, or 1680 minutes.
        QTest::newRow("a day without sessions")
            << "2012-04-17T12:00:00"
            << "Tomorrow" << QStringList{"2401 next 1680"} << QStringList{"4:00 PM · Room 1"};
        QTest::newRow("the last session") << "2012-04-18T16:30:00" << QString() << QStringList{"2401 now 30"}
                                          << QStringList{"Now · until 5:00 PM"};
        QTest::newRow("after the end") << "2012-04-18T17:30:00"
                                       << "Quillon 2012 has ended" << QStringList() << QStringList();
    }
    void showsWhatRunsAtTheMoment() {
        QFETCH(QString, now);
        QFETCH(QString, heading);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, lines);
        const AppResult r = runAt(now, "state\ndump\n");
        QCOMPARE(r.exitCode, 0);
        // The fetched columns hide the helpers of the same names, so the leading :: is needed to
        // call the functions.
        QCOMPARE(::rows(r.states().first()), rows);
        QCOMPARE(::heading(r.dumps().first()), heading);
        QCOMPARE(::lines(r.dumps().first()), lines);
    }

    // A visitor's phone on another zone sees the sessions of the venue's time; the header clock
    // keeps the phone's.
    void readsTheDeviceClockInTheConferenceZone() {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "America/New_York");
        // In April New York is at UTC-4, so 3:40 AM there is 9:40 AM at UTC+2, and the rows match
        // those of "two sessions running".
        const AppResult r = runAt("2012-04-16T03:40:00", "state\ndump\n");
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the later tests in the New York zone.
        qputenv("TZ", zone);
        QCOMPARE(rows(r.states().first()), QStringList({"2201 now 20", "2202 now 35"}));
        QCOMPARE(element(r.dumps().first(), "time_txt").value("text").toString(), QString("3:40 AM"));
    }

    // On the minute, the lines count down, a session moves from next to now, and one that ends
    // drops out, without a touch.
    void followsTheClock() {
        // The advances are in milliseconds and add up, giving states at about 8:58:30, 8:59, 9:00,
        // 9:30, 9:45 and 10:00. A begun minute counts as a whole one, so the 90 seconds before
        // 9:00 read as 2.
        const AppResult r =
            runAt("2012-04-16T08:58:30",
                  "state\nadvance 30000\nstate\nadvance 60000\nstate\nadvance 1800000\nstate\n"
                  "advance 900000\nstate\nadvance 900000\nstate\n");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(rows(r.states().at(0)), QStringList({"2201 next 2", "2202 next 32"}));
        QCOMPARE(rows(r.states().at(1)), QStringList({"2201 next 1", "2202 next 31"}));
        // 9:00
        QCOMPARE(rows(r.states().at(2)), QStringList({"2201 now 60", "2202 next 30"}));
        // 9:30
        QCOMPARE(rows(r.states().at(3)), QStringList({"2201 now 30", "2202 now 45"}));
        // 9:45, then 10:00, when the first ends
        QCOMPARE(rows(r.states().at(4)), QStringList({"2201 now 15", "2202 now 30"}));
        QCOMPARE(rows(r.states().at(5)), QStringList({"2202 now 15"}));
    }
};

QTEST_GUILESS_MAIN(NowAndNextTest)
#include "test_app_now_and_next.moc"
