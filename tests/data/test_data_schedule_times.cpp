// When sessions run, read from their time texts: what runs now and next at a table of moments
// (before the conference, in a day, between days, in the night after a day, after the last
// session, and on a device whose clock runs in another zone), and the clashes and free time of
// the starred sessions of a day.

#include "Clashes.h"
#include "NowAndNext.h"
#include "SessionTimes.h"

#include <QTest>

namespace {

// Sets just the fields these tests read and leaves the rest at their defaults. The title is made
// from the id, so session 1008 is "T1008", and the clash texts checked further down can be told
// from the id alone.
SessionVO session(std::uint32_t id, const QString& time, const QString& room, bool starred = false) {
    SessionVO s;
    s.sessionID = id;
    s.time = time;
    s.room = room;
    s.title = QString("T%1").arg(id);
    s.favorite = starred;
    return s;
}

// Four days as the load lists them. Tuesday's last session begins in the small hours: it runs
// in the night after Tuesday, on Wednesday's date.
ConferenceData programme() {
    ConferenceData data;
    data.sundayData = {session(1001, "9:00 AM to 10:00 AM", "Harbour Hall"),
                       session(1002, "10:15 AM to 11:15 AM", "Room 204"),
                       session(1003, "10:15 AM to 11:15 AM", "Lab B", true),
                       session(0, "11:15 AM to 11:30 AM", "Foyer"),
                       session(1004, "11:30 PM to 12:30 AM", "Terrace"),
                       session(1099, "Evening", "Terrace")};
    // The two sessions overlap from 9:30 to 10:00, and 1011 has an empty room, so its line must
    // end after the time, without the separating dot.
    data.mondayData = {session(1010, "9:00 AM to 10:00 AM", "Harbour Hall"),
                       session(1011, "9:30 AM to 10:30 AM", "")};
    // Tuesday is day 2, but 1016 counts as running on day 3: its start is minute 3 * 1440 + 60 =
    // 4380 of the conference. It still keeps the place of its own list, 2.1.
    data.tuesdayData = {session(1015, "10:00 AM to 11:00 AM", "Lab B"),
                        session(1016, "1:00 AM to 2:00 AM", "Quayside Lounge")};
    // The last session to end, at 3:00 PM on 18 April. From that minute on the programme counts as
    // ended.
    data.wednesdayData = {session(1030, "2:00 PM to 3:00 PM", "Harbour Hall")};
    return data;
}

// A moment of a clock that runs in the zone.
QDateTime at(const QString& local, const char* zone = "Europe/Berlin") {
    // Takes the fixed layout "2012-04-15T09:30:00": ten characters of date, one skipped for the T,
    // the rest the time. The zone says whose clock it is, so 09:30 in Berlin and 03:30 in New York
    // on that day are one and the same instant.
    return QDateTime(QDate::fromString(local.left(10), Qt::ISODate),
                     QTime::fromString(local.mid(11), Qt::ISODate), QTimeZone(zone));
}

// What the screen shows: the heading, and each row's session and line.
QString shown(const NowAndNext& result) {
    // Leaves out the minutes field on purpose: the line of a running session names its end, not
    // the minutes left, so its count going from 30 to 29 is no change on the screen.
    QStringList out{result.heading};
    for (const NowAndNextRow& r : result.rows)
        out << QString("%1 %2").arg(r.sessionID).arg(r.line);
    return out.join('|');
}

QStringList rowsOf(const NowAndNext& result) {
    QStringList out;
    for (const NowAndNextRow& r : result.rows)
        out << QString("%1@%2.%3 %4 %5 %6")
                   .arg(r.sessionID)
                   .arg(r.day)
                   .arg(r.index)
                   .arg(r.status == NowAndNextRow::Status::Now ? "now" : "next")
                   .arg(r.minutes)
                   .arg(r.line);
    return out;
}

// Sunday's starred sessions: touching, overlapping and nested ones, free time before and after
// them, one without an end.
std::vector<SessionVO> starredSunday() {
    // The tests below name these sessions by position, 0 to 11: 1004 is at 2, the unstarred 1006
    // at 5, 1009 without an end at 9. Add new ones at the end, or adapt those positions and the
    // expected lists.
    return {session(1001, "9:00 AM to 10:00 AM", "Room 1", true),
            session(1002, "10:00 AM to 11:00 AM", "Room 2", true),
            session(1004, "10:15 AM to 12:30 PM", "Room 3", true),
            session(1003, "10:30 AM to 11:30 AM", "Room 4", true),
            session(1005, "1:15 PM to 2:00 PM", "Room 5", true),
            session(1006, "1:30 PM to 2:30 PM", "Room 6"),
            session(1007, "5:00 PM to 6:00 PM", "Room 7", true),
            session(1008, "5:30 PM to 6:10 PM", "Room 8", true),
            session(1011, "6:25 PM to 7:00 PM", "Room 9", true),
            session(1009, "7:00 PM", "Room 10", true),
            session(1012, "8:30 PM to 9:00 PM", "Room 11", true),
            session(1013, "9:14 PM to 9:30 PM", "Room 12", true)};
}

} // namespace

// The first tests go from the smallest part upwards: one time text as a span of minutes, then the
// list made from such spans at a given moment, then a walk along the moments at which that list
// says it changes. The clash tests work on a day's list alone and need no clock.
class ScheduleTimesTest : public QObject {
    Q_OBJECT

private slots:
    // Spans count minutes from the midnight that begins day 0, so a time on day n is n * 1440 plus
    // its minutes since midnight. The expected numbers are left as sums where the day matters.
    void spans_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("start"); // -1: none
        QTest::addColumn<int>("end");
        QTest::newRow("a morning") << "9:00 AM to 10:00 AM" << 0 << 540 << 600;
        // 12 PM is hour 12, not 24: 12 * 60 = 720, and 1:15 PM is 13 * 60 + 15 = 795.
        QTest::newRow("noon") << "12:00 PM to 1:15 PM" << 0 << 720 << 795;
        QTest::newRow("on a later day") << "2:15 PM to 3:00 PM" << 3 << 3 * 1440 + 855 << 3 * 1440 + 900;
        // The end lies before the start on the clock, so it belongs to the next date: 30 + 1440 =
        // 1470. The end stays greater than the start.
        QTest::newRow("past midnight") << "11:30 PM to 12:30 AM" << 0 << 1410 << 1470;
        QTest::newRow("in the small hours, the night after its day")
            << "1:00 AM to 2:00 AM" << 2 << 3 * 1440 + 60 << 3 * 1440 + 120;
        // 12:00 AM is the midnight that closes the day, minute 1440, not the one that opens it at
        // 0.
        QTest::newRow("at midnight") << "12:00 AM to 1:00 AM" << 0 << 1440 << 1500;
        // Here 6:00 AM belongs to the morning of its own day, while 1:00 AM above goes to the
        // night after it. The border between the two lies somewhere in between.
        QTest::newRow("just after the night") << "6:00 AM to 7:00 AM" << 1 << 1440 + 360 << 1440 + 420;
        QTest::newRow("eight hours") << "9:00 AM to 5:00 PM" << 0 << 540 << 1020;
        QTest::newRow("a whole day") << "8:00 AM to 7:00 PM" << 0 << 480 << 1140;
        // Nine hours across midnight are refused, although the eleven hours from 8:00 AM to 7:00
        // PM above are accepted. The limit thus concerns a span that has to be carried over into
        // the next date.
        QTest::newRow("a night longer than a session may be") << "8:00 PM to 5:00 AM" << 0 << -1 << -1;
        QTest::newRow("no end") << "10:00 AM" << 0 << -1 << -1;
        // Equal times give no span, neither an empty one nor one of 24 hours.
        QTest::newRow("ends as it begins") << "9:00 AM to 9:00 AM" << 0 << -1 << -1;
        QTest::newRow("an hour beyond 12") << "13:00 PM to 2:00 PM" << 0 << -1 << -1;
        QTest::newRow("lower case") << "9:00 am to 10:00 am" << 0 << -1 << -1;
        QTest::newRow("blank") << "" << 0 << -1 << -1;
    }
    void spans() {
        QFETCH(QString, time);
        QFETCH(int, day);
        QFETCH(int, start);
        QFETCH(int, end);
        const std::optional<SessionSpan> span = sessionSpan(time, day);
        // An absent span becomes -1 for both numbers. No valid row can have that value, as days
        // and minutes count up from 0.
        QCOMPARE(span ? span->start : -1, start);
        QCOMPARE(span ? span->end : -1, end);
    }

    void nowAndNext_data() {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("nextChange"); // in Berlin; empty for none
        // From 8:00 PM to 9:00 AM are 13 hours, 780 minutes. The next change is midnight, not the
        // session's start, because the heading depends on the date.
        QTest::newRow("the evening before")
            << at("2012-04-14T20:00:00") << "Quillon 2012 starts on Sunday 15 April"
            << QStringList{"1001@0.0 next 780 9:00 AM · Harbour Hall"} << "2012-04-15T00:00:00";
        // More than an hour ahead the line gives the clock time. At 8:00 the session is 60 minutes
        // away and the line turns into a countdown, hence that next change.
        QTest::newRow("the first morning, early")
            << at("2012-04-15T07:30:00") << "Later today"
            << QStringList{"1001@0.0 next 90 9:00 AM · Harbour Hall"} << "2012-04-15T08:00:00";
        // 47 and a half minutes are left and count as 48. At 08:13:00 exactly 47 are left, so the
        // change falls on the full minute and not 60 seconds after the moment asked about.
        QTest::newRow("within the hour, seconds counted as a minute begun")
            << at("2012-04-15T08:12:30") << "" << QStringList{"1001@0.0 next 48 In 48 min · Harbour Hall"}
            << "2012-04-15T08:13:00";
        // The starred 1003 comes before the running 1001, though it starts later; the rest follow
        // with the running one first. The break at 11:15 is 105 minutes away, beyond the hour, and
        // is left out.
        QTest::newRow("running and next, the starred first")
            << at("2012-04-15T09:30:00") << ""
            << QStringList{"1003@0.2 next 45 In 45 min · Lab B", "1001@0.0 now 30 Now · until 10:00 AM",
                           "1002@0.1 next 45 In 45 min · Room 204"}
            << "2012-04-15T09:31:00";
        QTest::newRow("the same moment on a phone in New York")
            << at("2012-04-15T03:30:00", "America/New_York") << ""
            << QStringList{"1003@0.2 next 45 In 45 min · Lab B", "1001@0.0 now 30 Now · until 10:00 AM",
                           "1002@0.1 next 45 In 45 min · Room 204"}
            << "2012-04-15T09:31:00";
        // A start belongs to its session and an end does not: at 11:15 sharp 1002 and 1003 are
        // gone and the break is running. With something running, the session at 11:30 PM, hours
        // away, is not listed.
        QTest::newRow("a session ends as the next starts")
            << at("2012-04-15T11:15:00") << "" << QStringList{"0@0.3 now 15 Now · until 11:30 AM"}
            << "2012-04-15T11:30:00";
        // 150 minutes ahead is outside the hour, so the change comes at 22:30, when 60 minutes are
        // left.
        QTest::newRow("later the same day, nothing within the hour")
            << at("2012-04-15T21:00:00") << "Later today"
            << QStringList{"1004@0.4 next 150 11:30 PM · Terrace"} << "2012-04-15T22:30:00";
        // Monday 00:15 is minute 1455, inside 1004's span of 1410 to 1470, so 15 minutes remain.
        // The row still says day 0.
        QTest::newRow("past midnight, still the day before")
            << at("2012-04-16T00:15:00") << "" << QStringList{"1004@0.4 now 15 Now · until 12:30 AM"}
            << "2012-04-16T00:30:00";
        // Two starts at once, 30 and 60 minutes away: a session exactly an hour ahead is already
        // within the hour.
        QTest::newRow("the next morning, a session without a room")
            << at("2012-04-16T08:30:00") << ""
            << QStringList{"1010@1.0 next 30 In 30 min · Harbour Hall", "1011@1.1 next 60 In 60 min"}
            << "2012-04-16T08:31:00";
        QTest::newRow("between two days")
            << at("2012-04-16T20:00:00") << "Tomorrow" << QStringList{"1015@2.0 next 840 10:00 AM · Lab B"}
            << "2012-04-17T00:00:00";
        // 18 April is a Wednesday, yet the row comes from Tuesday's list, where 1016 stands.
        QTest::newRow("in the night after a day")
            << at("2012-04-18T00:30:00") << "" << QStringList{"1016@2.1 next 30 In 30 min · Quayside Lounge"}
            << "2012-04-18T00:31:00";
        // Half a minute left counts as 1, so a running session does not show 0 minutes.
        QTest::newRow("the last session")
            << at("2012-04-18T14:59:30") << "" << QStringList{"1030@3.0 now 1 Now · until 3:00 PM"}
            << "2012-04-18T15:00:00";
        QTest::newRow("after the last session")
            << at("2012-04-18T15:00:00") << "Quillon 2012 has ended" << QStringList() << "";
        // The same date in another year must not match the programme's days again.
        QTest::newRow("a year later")
            << at("2013-04-15T10:00:00") << "Quillon 2012 has ended" << QStringList() << "";
    }
    void nowAndNext() {
        QFETCH(QDateTime, moment);
        QFETCH(QString, heading);
        QFETCH(QStringList, rows);
        QFETCH(QString, nextChange);
        const ConferenceData data = programme();
        // The leading colons are needed: within the class the plain name finds this test method
        // and hides the function under test.
        const NowAndNext result = ::nowAndNext(data, moment, conferenceZone("Europe/Berlin"));
        QCOMPARE(result.heading, heading);
        QCOMPARE(rowsOf(result), rows);
        // Converted to Berlin before it becomes text, so the expected value holds whatever zone
        // the result carries. An invalid moment becomes the empty text of the table.
        const QString change =
            result.nextChange.isValid()
                ? result.nextChange.toTimeZone(QTimeZone("Europe/Berlin")).toString("yyyy-MM-ddTHH:mm:ss")
                : QString();
        QCOMPARE(change, nextChange);
    }

    // What the list shows is the same until the moment it names, and differs from it on, from the
    // evening before the conference to its end.
    void theListChangesWhenItSays() {
        const ConferenceData data = programme();
        const QTimeZone zone = conferenceZone("Europe/Berlin");
        QDateTime moment = at("2012-04-14T23:00:00");
        // Only a guard against a walk without end. From the first moment to the end of the last
        // session are 88 hours, or 5280 minutes, so even one change a minute stays far below the
        // bound.
        for (int steps = 0; steps < 20000; ++steps) {
            const NowAndNext now = ::nowAndNext(data, moment, zone);
            if (!now.nextChange.isValid()) {
                QCOMPARE(now.heading, QString("Quillon 2012 has ended"));
                return;
            }
            // The list is taken again one second before the named moment and at that moment: the
            // first must still match, the second must differ. A change announced too late fails
            // the first check, one announced too early the second.
            const NowAndNext before = ::nowAndNext(data, now.nextChange.addSecs(-1), zone);
            const NowAndNext after = ::nowAndNext(data, now.nextChange, zone);
            QCOMPARE(shown(before), shown(now));
            QVERIFY2(shown(after) != shown(now), qPrintable(now.nextChange.toString(Qt::ISODate)));
            // Jumps straight to the named moment, so the walk visits the changes the list itself
            // announces.
            moment = now.nextChange;
        }
        QFAIL("the list never stops changing");
    }

    void anEmptyProgrammeShowsNothing() {
        // Without sessions the heading stays empty. It must not say that the conference has ended,
        // as an empty list also has no next change.
        const NowAndNext result =
            ::nowAndNext(ConferenceData(), at("2012-04-15T10:00:00"), conferenceZone("UTC"));
        QCOMPARE(result.heading, QString());
        QVERIFY(result.rows.isEmpty());
        QVERIFY(!result.nextChange.isValid());
    }

    void anUnknownZoneIsTheVenuesOffset() {
        // 7200 seconds are two hours, the offset of the venue's summer time in April. A name that
        // is no zone must give this and not UTC.
        QCOMPARE(conferenceZone("Europe/Quillon").offsetFromUtc(at("2012-04-15T10:00:00")), 7200);
        QCOMPARE(conferenceZone("../../../etc/passwd").offsetFromUtc(at("2012-04-15T10:00:00")), 7200);
        QCOMPARE(conferenceZone("America/New_York").id(), QByteArray("America/New_York"));
    }

    void clashesAndFreeTime() {
        const std::vector<SessionVO> day = starredSunday();
        const StarredDay plan = starredDay(day, 0);
        QStringList rows;
        for (const StarredSession& s : plan.sessions) {
            QStringList ids;
            for (const std::uint32_t id : s.clashIDs)
                ids << QString::number(id);
            // A clash is given twice, as ids and as positions in the day's list. Turning the
            // positions back into ids proves that both name the same sessions in the same order.
            QStringList positions;
            for (const int at : s.clashesWith)
                positions << QString::number(day[static_cast<std::size_t>(at)].sessionID);
            QCOMPARE(positions, ids);
            // The last three texts are filled in by one call, so a percent sign within one of them
            // is not taken for a placeholder.
            rows
                << QString("%1 until %2 [%3] %4").arg(s.sessionID).arg(s.endText, ids.join(','), s.clashText);
        }
        // 1001 ends as 1002 begins, which is no clash, while 1002, 1004 and 1003 overlap one
        // another. The unstarred 1006 has no row and causes no clash for 1005. One clash is named
        // by title, several are counted. The brackets around the list keep the macro from
        // splitting it at its commas.
        QCOMPARE(rows, (QStringList{"1001 until 10:00 AM [] ",
                                    "1002 until 11:00 AM [1004,1003] Clashes with 2 sessions",
                                    "1004 until 12:30 PM [1002,1003] Clashes with 2 sessions",
                                    "1003 until 11:30 AM [1002,1004] Clashes with 2 sessions",
                                    "1005 until 2:00 PM [] ", "1007 until 6:00 PM [1008] Clashes with T1008",
                                    "1008 until 6:10 PM [1007] Clashes with T1007", "1011 until 7:00 PM [] ",
                                    "1009 until  [] ", "1012 until 9:00 PM [] ", "1013 until 9:30 PM [] "}));
        QStringList free;
        for (const FreeTime& f : plan.free)
            free << QString("after %1: %2 %3")
                        .arg(day[static_cast<std::size_t>(f.after)].sessionID)
                        .arg(f.minutes)
                        .arg(f.text);
        // Free time runs from the latest end so far: before 1:15 PM that is 1004's 12:30 PM,
        // giving 45 minutes, though the row names 1003, the last one listed before the gap. 1009
        // has no end, so its gap counts from 7:00 PM: 90 minutes. The 14 minutes before 1013 are
        // too short to be listed, while 15 are enough.
        QCOMPARE(free, (QStringList{"after 1003: 45 45 min free", "after 1005: 180 3 h free",
                                    "after 1008: 15 15 min free", "after 1009: 90 1 h 30 min free"}));
    }

    void starringTellsWhatItClashesWith_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        // 1006 runs from 1:30 PM and 1005 until 2:00 PM. Unlike the clash text of a starred day,
        // this one adds the room.
        QTest::newRow("an unstarred session overlapping one") << 5 << "Clashes with T1005 (Room 5)";
        QTest::newRow("touching only") << 0 << "";
        // 1004 is starred already; it must not count as clashing with itself, which would make
        // three.
        QTest::newRow("a starred one, itself aside") << 2 << "Clashes with 2 sessions";
        QTest::newRow("no end") << 9 << "";
        // The list has twelve entries. A position past its end gives no clashes and an empty text.
        QTest::newRow("no such position") << 40 << "";
    }
    void starringTellsWhatItClashesWith() {
        QFETCH(int, index);
        QFETCH(QString, text);
        const std::vector<SessionVO> day = starredSunday();
        QCOMPARE(starringClashText(day, clashesOnStarring(day, 0, index)), text);
    }
};

// These tests need no event loop, so no application object is made. The moc file is included after
// the class because the class is declared in this source file.
QTEST_APPLESS_MAIN(ScheduleTimesTest)
#include "test_data_schedule_times.moc"
