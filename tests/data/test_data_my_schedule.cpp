// My schedule as an iCalendar file, read back with libical's own parser: the events with their
// times on the conference's clock, the zone's offsets as the system's zone data has them, the
// alarm, texts that need escaping and folding, and the sessions cancelled since the last export;
// then the export as the app makes it, into the documents folder, with its record in storage.

#include "CalendarZone.h"
#include "Device.h"
#include "Files.h"
#include "MyScheduleCalendar.h"
#include "MyScheduleExport.h"
#include "ScheduleExportRecord.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <libical/ical.h>
#include <memory>

namespace {

// Frees a whole libical tree through its root. The pointers that components() and the property
// calls hand out belong to that tree, so they may be used just as long as the Component lives.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

const QTimeZone kBerlin("Europe/Berlin");
// A fixed moment for DTSTAMP, so that the stamp in the file can be compared exactly.
const QDateTime kStamp(QDate(2012, 4, 14), QTime(18, 0), QTimeZone::utc());

// Berlin is on summer time in mid April, two hours ahead of UTC: berlin(16, 14, 15) is 12:15 UTC.
QDateTime berlin(int day, int hour, int minute) {
    return QDateTime(QDate(2012, 4, day), QTime(hour, minute), kBerlin);
}

// An event of a session on Monday at 2:15 PM, an hour long.
CalendarEvent session(std::uint32_t id, const QString& title, bool cancelled = false, int sequence = 0) {
    return {id,        title,   "Room 204", "Ines Mora\n\nAbout it.", berlin(16, 14, 15), berlin(16, 15, 15),
            cancelled, sequence};
}

// Gives the value in its iCalendar spelling, where a text keeps its escapes. That suits
// identifiers such as VERSION or TZID; titles and descriptions are read with libical's own
// getters, which give the plain text. A missing property gives an empty string.
QString textOf(icalcomponent* c, icalproperty_kind kind) {
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    return p ? QString::fromUtf8(icalproperty_get_value_as_string(p)) : QString();
}

QString summaryOf(icalcomponent* e) {
    const char* s = icalcomponent_get_summary(e);
    return s ? QString::fromUtf8(s) : QString();
}

QList<icalcomponent*> components(icalcomponent* parent, icalcomponent_kind kind) {
    // libical keeps the position of such a walk inside the parent, so the children are gathered
    // first and the caller is free to search the same parent again while going through them.
    QList<icalcomponent*> out;
    for (icalcomponent* c = icalcomponent_get_first_component(parent, kind); c;
         c = icalcomponent_get_next_component(parent, kind))
        out << c;
    return out;
}

// The moment a property of a date-time stands for, through the VTIMEZONE of the file it names.
QDateTime momentOf(icalcomponent* calendar, icalcomponent* event, icalproperty_kind kind, QString* tzid) {
    icalproperty* p = icalcomponent_get_first_property(event, kind);
    // Without a TZID the result is an invalid QDateTime and tzid is left as it was; a time written
    // in UTC or without a zone therefore fails the comparison.
    icalparameter* zoneParameter = p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
    if (!zoneParameter)
        return {};
    *tzid = QString::fromUtf8(icalparameter_get_tzid(zoneParameter));
    // The zone is looked up among the calendar's own VTIMEZONE components, so the conversion tests
    // the offsets the file describes. If the file lacks the zone, the null pointer ends in an
    // invalid QDateTime below.
    icaltimezone* zone = icalcomponent_get_timezone(calendar, icalparameter_get_tzid(zoneParameter));
    const icaltimetype t =
        kind == ICAL_DTSTART_PROPERTY ? icalproperty_get_dtstart(p) : icalproperty_get_dtend(p);
    return zone ? QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(t, zone), QTimeZone::utc())
                : QDateTime();
}

// The device the export runs on: storage, and the documents folder where the file goes; on the
// virtual clock, the Monday of the conference.
platform::DeviceOptions deviceOn(const QString& storage, const QString& documents) {
    // Storage serves as the first two folders and documents as the last. The clock's time is given
    // without a zone, which Qt takes as local time of the machine running the test.
    return {{480, 800},
            platform::AppFolders(storage, storage, {}, documents),
            {},
            QStringLiteral("none"),
            QDateTime(QDate(2012, 4, 16), QTime(9, 30)),
            true};
}

// The result is null when libical can make nothing of the text, so the tests check it before they
// use it.
Component parse(const QByteArray& text) {
    return Component(icalparser_parse_string(text.constData()));
}

} // namespace

// Lets a table of test data hold lists of events as a column. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<CalendarEvent>)

class MyScheduleTest : public QObject {
    Q_OBJECT

private slots:
    // Three events, each with its own difficulty: a title long enough to be folded with characters
    // of several bytes, texts full of characters that need escaping, and a cancelled session. Each
    // is compared with what libical reads back.
    void theCalendarReadsBack() {
        const QString long1 =
            "The Long Title of a Session That Runs Far Beyond What One Line of a Calendar File May "
            "Hold, With Ümlauts, Ünïcödé and ☕ on the Way";
        const QString punctuated = "Sync; Done, Right: \\ a \"quoted\" line";
        const QString multiline =
            "Ines Mora, Noor Haddad\n\nFirst paragraph; with a semicolon, a comma.\nSecond "
            "line — Grüße aus Köln 日本語";
        QList<CalendarEvent> events{session(1002, long1), session(1003, punctuated),
                                    session(1024, "Gone", true, 3)};
        events[1].description = multiline;
        events[1].room = "Hall A, Level 2; East";
        events[1].start = berlin(17, 10, 15);
        events[1].end = berlin(17, 11, 45);
        const QByteArray text = myScheduleCalendar(events, kBerlin, 10, kStamp);

        // Splitting at the line feed leaves the carriage return at the end of every piece, so a
        // bare line feed anywhere would show. The empty piece is what follows the last line break.
        for (const QByteArray& line : text.split('\n')) {
            QVERIFY2(line.isEmpty() || line.endsWith('\r'), line.constData());
            // The size counts bytes, not characters: an Ü takes two of the 75 octets and ☕ takes
            // three.
            QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR
        }
        QVERIFY(text.contains("\r\n ")); // folded

        const Component calendar = parse(text);
        QVERIFY(calendar);
        // When a text holds several components side by side, libical wraps them in a root of
        // another kind, so this also shows that the file is one single calendar.
        QCOMPARE(icalcomponent_isa(calendar.get()), ICAL_VCALENDAR_COMPONENT);
        QVERIFY(!textOf(calendar.get(), ICAL_PRODID_PROPERTY).isEmpty());
        QCOMPARE(textOf(calendar.get(), ICAL_VERSION_PROPERTY), QString("2.0"));
        const QList<icalcomponent*> zones = components(calendar.get(), ICAL_VTIMEZONE_COMPONENT);
        QCOMPARE(zones.size(), 1);
        QCOMPARE(textOf(zones.first(), ICAL_TZID_PROPERTY), QString("Europe/Berlin"));

        const QList<icalcomponent*> vevents = components(calendar.get(), ICAL_VEVENT_COMPONENT);
        QCOMPARE(vevents.size(), 3);
        // Events are matched by position: the calendar has to keep the order in which it was given
        // them.
        for (qsizetype i = 0; i < vevents.size(); ++i) {
            icalcomponent* e = vevents.at(i);
            const CalendarEvent& expected = events.at(i);
            // The uid is made from the session id alone, so a later export names the same event
            // and a calendar can update or cancel it.
            QCOMPARE(QString::fromUtf8(icalcomponent_get_uid(e)),
                     QString("session-%1@quillon2012.invalid").arg(expected.sessionID));
            QCOMPARE(summaryOf(e), expected.title);
            QCOMPARE(QString::fromUtf8(icalcomponent_get_location(e)), expected.room);
            QCOMPARE(QString::fromUtf8(icalcomponent_get_description(e)), expected.description);
            QString tzid;
            QCOMPARE(momentOf(calendar.get(), e, ICAL_DTSTART_PROPERTY, &tzid), expected.start.toUTC());
            QCOMPARE(tzid, QString("Europe/Berlin"));
            QCOMPARE(momentOf(calendar.get(), e, ICAL_DTEND_PROPERTY, &tzid), expected.end.toUTC());
            const icaltimetype stamp = icalcomponent_get_dtstamp(e);
            // The stamp has to be marked as UTC in the file; the seconds compared next would not
            // show a missing mark by themselves.
            QVERIFY(icaltime_is_utc(stamp));
            QCOMPARE(icaltime_as_timet(stamp), kStamp.toSecsSinceEpoch());
            QCOMPARE(icalcomponent_get_sequence(e), expected.sequence);
            QCOMPARE(icalcomponent_get_status(e),
                     expected.cancelled ? ICAL_STATUS_CANCELLED : ICAL_STATUS_CONFIRMED);
            const QList<icalcomponent*> alarms = components(e, ICAL_VALARM_COMPONENT);
            // A cancelled event must not ring. The continue skips the alarm checks, which would
            // otherwise read the first entry of an empty list.
            if (expected.cancelled) {
                QVERIFY(alarms.isEmpty());
                continue;
            }
            QCOMPARE(alarms.size(), 1);
            QCOMPARE(textOf(alarms.first(), ICAL_ACTION_PROPERTY), QString("DISPLAY"));
            const icaltriggertype trigger = icalproperty_get_trigger(
                icalcomponent_get_first_property(alarms.first(), ICAL_TRIGGER_PROPERTY));
            // The trigger counts from the start of the event and is negative when it comes before:
            // a lead of 10 minutes is -600 seconds.
            QCOMPARE(icaldurationtype_as_int(trigger.duration), -600);
        }
        // What a calendar shows on its own clock: the conference's times as written.
        QVERIFY(text.contains("DTSTART;TZID=Europe/Berlin:20120416T141500\r\n"));
        // 11:45 stands as the wall clock in Berlin, with the zone named and no Z at the end.
        // Written in UTC it would be 09:45 and the same moment, but no longer the programme's own
        // time.
        QVERIFY(text.contains("DTEND;TZID=Europe/Berlin:20120417T114500\r\n"));
    }

    void remindersOffMeanNoAlarm() {
        // A lead of 0 stands for reminders turned off, so even a session that is not cancelled
        // goes without a VALARM.
        const Component calendar = parse(myScheduleCalendar({session(1002, "Talk")}, kBerlin, 0, kStamp));
        QVERIFY(calendar);
        const QList<icalcomponent*> vevents = components(calendar.get(), ICAL_VEVENT_COMPONENT);
        QCOMPARE(vevents.size(), 1);
        QVERIFY(components(vevents.first(), ICAL_VALARM_COMPONENT).isEmpty());
    }

    void controlCharactersAreLeftOut() {
        // The bell is dropped and the tab kept, while a CR LF pair and a lone CR each become one
        // line feed. A raw carriage return would otherwise break the lines of the file.
        CalendarEvent e = session(1002, QString("Bell\x07 and\r\nbreaks\rand tabs\t."));
        // The literal is cut in two because a hex escape takes in every hex digit after it:
        // "\x01B" would be the one character 0x1B. Of the colour sequence just the escape
        // character goes, so "[31m" stays as plain text.
        e.description = QString("A\x01"
                                "B\x1b[31m");
        const Component calendar = parse(myScheduleCalendar({e}, kBerlin, 10, kStamp));
        QVERIFY(calendar);
        // value(0) gives a null pointer for an empty list, which the next line reports as a
        // failure; first() would assert instead.
        icalcomponent* vevent = components(calendar.get(), ICAL_VEVENT_COMPONENT).value(0);
        QVERIFY(vevent);
        QCOMPARE(summaryOf(vevent), QString("Bell and\nbreaks\nand tabs\t."));
        QCOMPARE(QString::fromUtf8(icalcomponent_get_description(vevent)), QString("AB[31m"));
    }

    void anEmptyScheduleIsACalendarStill() {
        const Component calendar = parse(myScheduleCalendar({}, kBerlin, 10, kStamp));
        QVERIFY(calendar);
        // The zone is written even when no event refers to it. The offset test below depends on
        // that, as it passes no events.
        QCOMPARE(components(calendar.get(), ICAL_VTIMEZONE_COMPONENT).size(), 1);
        QVERIFY(components(calendar.get(), ICAL_VEVENT_COMPONENT).isEmpty());
    }

    // The zone as the file describes it gives, at noon of the 15th of every month of the
    // conference's year and the year before, the offset the system's zone data gives.
    void zonesKeepTheirOffsets_data() {
        QTest::addColumn<QString>("zone");
        // Chosen for their differences: summer time in the north and in the south, zones without
        // any, Kolkata's half hour and Chatham's three quarters of an hour. UTC has to be
        // described under its own name like the others.
        for (const char* zone : {"Europe/Berlin", "Europe/London", "America/New_York", "America/Sao_Paulo",
                                 "Australia/Sydney", "Asia/Tokyo", "Asia/Kolkata", "Pacific/Chatham", "UTC"})
            QTest::newRow(zone) << zone;
    }
    void zonesKeepTheirOffsets() {
        QFETCH(QString, zone);
        const QTimeZone tz(zone.toUtf8());
        const Component calendar = parse(myScheduleCalendar({}, tz, 10, kStamp));
        QVERIFY(calendar);
        // Found by the name it has in the file, so a VTIMEZONE written under another TZID gives
        // null here.
        icaltimezone* described = icalcomponent_get_timezone(calendar.get(), zone.toUtf8().constData());
        QVERIFY(described);
        for (int year : {2011, 2012}) {
            for (int month = 1; month <= 12; ++month) {
                // An afternoon-side and an early hour of the same day, so that an offset wrong for
                // just part of the day can show.
                for (const QTime& time : {QTime(12, 0), QTime(1, 30)}) {
                    const QDateTime wall(QDate(year, month, 15), time, tz);
                    // The null time sets all fields to zero; those filled in below are read as
                    // wall clock time of the described zone.
                    icaltimetype t = icaltime_null_time();
                    t.year = year;
                    t.month = month;
                    t.day = 15;
                    t.hour = time.hour();
                    t.minute = time.minute();
                    int daylight = 0;
                    QCOMPARE(icaltimezone_get_utc_offset(described, &t, &daylight), wall.offsetFromUtc());
                }
            }
        }
        // Both changes of the year around the conference fall exactly where the zone data puts them.
        for (const QTimeZone::OffsetData& change :
             tz.transitions(QDateTime(QDate(2012, 1, 1), QTime(0, 0), QTimeZone::utc()),
                            QDateTime(QDate(2013, 1, 1), QTime(0, 0), QTimeZone::utc()))) {
            // One minute either side of the change, counted in UTC, so a rule that is off by an
            // hour or a day is caught. A zone with no change in 2012, such as Asia/Tokyo, gives an
            // empty list and skips the loop.
            icaltimetype before = icaltime_from_timet_with_zone(change.atUtc.toSecsSinceEpoch() - 60, 0,
                                                                icaltimezone_get_utc_timezone());
            icaltimetype after = icaltime_from_timet_with_zone(change.atUtc.toSecsSinceEpoch() + 60, 0,
                                                               icaltimezone_get_utc_timezone());
            int daylight = 0;
            // Asked by UTC time, because a wall clock time in the hour repeated in autumn would
            // fit two offsets.
            QCOMPARE(icaltimezone_get_utc_offset_of_utc_time(described, &after, &daylight),
                     change.offsetFromUtc);
            // The zone data entry carries the offset after the change and not the one before, so
            // all that can be asked here is that the two differ.
            QVERIFY(icaltimezone_get_utc_offset_of_utc_time(described, &before, &daylight) !=
                    change.offsetFromUtc);
        }
    }

    void berlinAsTwoYearlyRules() {
        // Asked for 2012, the rules set in during 2011, so dates in the winter before the
        // conference are covered as well.
        const QList<ZoneObservance> observances = zoneObservances(kBerlin, 2012);
        QCOMPARE(observances.size(), 2);
        QCOMPARE(observances.at(0).daylight, true);
        // The last Sunday in March; in 2011 that is the 27th, the date of the onset below.
        QCOMPARE(observances.at(0).rule, QString("FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU"));
        // The onset is the wall clock just before the change, carried in a QDateTime marked as
        // UTC; the Z does not make it a UTC moment. The clock goes from 02:00 to 03:00, which is
        // at 01:00 UTC.
        QCOMPARE(observances.at(0).onset.toString(Qt::ISODate), QString("2011-03-27T02:00:00Z"));
        QCOMPARE(observances.at(0).offsetFromSeconds, 3600);
        QCOMPARE(observances.at(0).offsetToSeconds, 7200);
        QCOMPARE(observances.at(1).daylight, false);
        QCOMPARE(observances.at(1).rule, QString("FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU"));
        // Again the clock before the change: 03:00 summer time, which is 01:00 UTC, when the clock
        // goes back to 02:00.
        QCOMPARE(observances.at(1).onset.toString(Qt::ISODate), QString("2011-10-30T03:00:00Z"));
        // A zone without changes needs a single observance, as there is nothing to alternate with.
        QCOMPARE(zoneObservances(QTimeZone("Asia/Tokyo"), 2012).size(), 1);
    }

    void whatIsExported_data() {
        // starred is what the user has chosen now, exported is what the last record held, and each
        // text in now reads as id, title and sequence, with "cancelled" added where it applies.
        QTest::addColumn<QList<CalendarEvent>>("starred");
        QTest::addColumn<QList<CalendarEvent>>("exported");
        QTest::addColumn<QStringList>("now");
        // Changes the room alone, so the event keeps its id, title and times and still counts as
        // changed.
        const auto moved = [](CalendarEvent e) {
            e.room = "Harbour Hall";
            return e;
        };
        // Moves the event to 9:00 on another day, to give the rows events that do not start
        // together.
        const auto later = [](CalendarEvent e, int day) {
            e.start = berlin(day, 9, 0);
            e.end = berlin(day, 10, 0);
            return e;
        };
        // A is given second and comes out first. It has both the earlier start and the lower id,
        // so the row does not tell which of the two decides. With no earlier export the sequence
        // begins at 0.
        QTest::newRow("a first export") << QList{session(2, "B"), later(session(1, "A"), 15)}
                                        << QList<CalendarEvent>{} << QStringList{"1 A 0", "2 B 0"};
        QTest::newRow("the same again keeps the sequence")
            << QList{session(1, "A")} << QList{session(1, "A", false, 4)} << QStringList{"1 A 4"};
        // The sequence goes on from the exported 4, not from the 0 of the starred event. Calendars
        // use it to tell which version of an event is newer.
        QTest::newRow("a change raises it")
            << QList{moved(session(1, "A"))} << QList{session(1, "A", false, 4)} << QStringList{"1 A 5"};
        // B is missing from the starred list, so it is kept from the record as cancelled and its
        // sequence goes from 2 to 3. Merely leaving it out would not tell a calendar to remove it.
        QTest::newRow("unstarred or gone since: cancelled")
            << QList{session(1, "A")} << QList{session(1, "A"), later(session(2, "B", false, 2), 18)}
            << QStringList{"1 A 0", "2 B 3 cancelled"};
        // Already cancelled in the last export, so nothing has changed and the sequence stays at 3
        // however often the export is repeated.
        QTest::newRow("cancelled before stays as it was")
            << QList<CalendarEvent>{} << QList{session(2, "B", true, 3)} << QStringList{"2 B 3 cancelled"};
        // The texts and times are the same as before, but the return from cancelled is itself a
        // change: 3 becomes 4.
        QTest::newRow("starred again after a cancellation")
            << QList{session(2, "B")} << QList{session(2, "B", true, 3)} << QStringList{"2 B 4"};
        // The room has changed, yet the sequence cannot go up: adding one to the largest int would
        // overflow, which C++ leaves undefined.
        QTest::newRow("the highest sequence stays the highest")
            << QList{moved(session(1, "A"))} << QList{session(1, "A", false, std::numeric_limits<int>::max())}
            << QStringList{QString("1 A %1").arg(std::numeric_limits<int>::max())};
    }
    void whatIsExported() {
        QFETCH(QList<CalendarEvent>, starred);
        QFETCH(QList<CalendarEvent>, exported);
        QFETCH(QStringList, now);
        QStringList got;
        for (const CalendarEvent& e : eventsToExport(starred, exported))
            got << QStringLiteral("%1 %2 %3%4")
                       .arg(e.sessionID)
                       .arg(e.title)
                       .arg(e.sequence)
                       .arg(e.cancelled ? " cancelled" : "");
        QCOMPARE(got, now);
    }

    void theRecordReadsBack() {
        // The title brings together letters outside ASCII, quotes and a line feed, all of which
        // have to survive the JSON.
        const QList<CalendarEvent> events{session(1002, "Ünïcödé; title, \"quoted\"\n"),
                                          session(1024, "Gone", true, 3)};
        const platform::Outcome<ReadExportRecord> read = readExportRecord(exportRecordBytes(events));
        QVERIFY(read);
        QCOMPARE(read->leftOut, 0);
        QCOMPARE(read->events.size(), 2);
        for (qsizetype i = 0; i < events.size(); ++i) {
            QVERIFY(read->events.at(i).sameAs(events.at(i)));
            // Compared on its own, so the test does not depend on whether sameAs looks at the
            // sequence.
            QCOMPARE(read->events.at(i).sequence, events.at(i).sequence);
        }
    }

    void damagedRecords_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept"); // -1: no record at all
        QTest::addColumn<int>("leftOut");
        // One sound entry, from 12:15 to 13:15 UTC. The rows below damage one value of it at a
        // time.
        const QByteArray good =
            R"({"sessionID":1,"title":"A","room":"","description":"","start":"2012-04-16T12:15:00Z",)"
            R"("end":"2012-04-16T13:15:00Z","cancelled":false,"sequence":0})";
        // Works on a copy, so good stays whole for the other rows. A text that is not found
        // changes nothing, so whoever respells an entry above must respell the replacements below.
        const auto with = [&good](const char* from, const char* to) {
            return QByteArray(good).replace(from, to);
        };
        const auto record = [](const QList<QByteArray>& entries) {
            return R"({"exported":[)" + entries.join(',') + "]}";
        };
        QTest::newRow("empty") << QByteArray() << -1 << 0;
        QTest::newRow("not JSON") << QByteArray("{\"exported\":[") << -1 << 0;
        QTest::newRow("a list") << QByteArray("[]") << -1 << 0;
        // Up to here the record as a whole is unusable. From the next row on the frame is sound
        // and damaged entries are left out one by one.
        QTest::newRow("no list of events") << QByteArray(R"({"exported":{}})") << -1 << 0;
        QTest::newRow("whole") << record({good}) << 1 << 0;
        QTest::newRow("no session") << record({with("\"sessionID\":1", "\"sessionID\":0"), good}) << 1 << 1;
        // 4294967296 is 2 to the power of 32, one more than a 32-bit id can hold; cut down to 32
        // bits it would become 0.
        QTest::newRow("a session beyond 32 bits")
            << record({with("\"sessionID\":1", "\"sessionID\":4294967296")}) << 0 << 1;
        QTest::newRow("a fraction of a session")
            << record({with("\"sessionID\":1", "\"sessionID\":1.5")}) << 0 << 1;
        QTest::newRow("no title") << record({with("\"title\":\"A\"", "\"title\":7")}) << 0 << 1;
        QTest::newRow("a start that is no date") << record({with("2012-04-16T12:15:00Z", "soon")}) << 0 << 1;
        // The end becomes 11:15, an hour before the start at 12:15.
        QTest::newRow("ends before it starts") << record({with("13:15:00Z", "11:15:00Z")}) << 0 << 1;
        QTest::newRow("a negative sequence") << record({with("\"sequence\":0", "\"sequence\":-1")}) << 0 << 1;
        // 1e12 is a whole number in JSON, so it is the range of an int that rules it out.
        QTest::newRow("a sequence beyond an int")
            << record({with("\"sequence\":0", "\"sequence\":1e12")}) << 0 << 1;
        QTest::newRow("cancelled as a text") << record({with("false", "\"no\"")}) << 0 << 1;
        // A session may stand in the record once; the repeated entry counts as left out.
        QTest::newRow("a session twice") << record({good, good}) << 1 << 1;
        QTest::newRow("an event that is no object") << record({"5", good}) << 1 << 1;
    }
    void damagedRecords() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kept);
        QFETCH(int, leftOut);
        const platform::Outcome<ReadExportRecord> read = readExportRecord(bytes);
        // A record from which no entry could be kept is still a record: kept is 0 there and the
        // read succeeds.
        QCOMPARE(read.ok(), kept >= 0);
        if (!read) {
            QVERIFY(!read.problem().isEmpty());
            // Returns before the lines below, which look into a value that a failed read does not
            // have.
            return;
        }
        QCOMPARE(read->events.size(), kept);
        QCOMPARE(read->leftOut, leftOut);
    }

    // The export as the app makes it: into the documents folder, handed to the desktop as a file
    // URI, its record in storage; a session unstarred since is exported as cancelled.
    void theExportWritesHandsOverAndRemembers() {
        QTemporaryDir storage;
        QTemporaryDir documents;
        // The folder does not exist yet, so the export has to make it. The space in its name also
        // puts the file URI to the test.
        const QString folder = documents.filePath("Documents, mine");
        platform::Device device(deviceOn(storage.path(), folder));
        QStringList opened;
        // Takes the place of the desktop: the URI is noted and nothing is opened.
        device.onOpenUri([&opened](const QString& uri, const QString&) { opened << uri; });
        ConferenceData data;
        SessionVO talk;
        talk.sessionID = 1002;
        talk.day = "Monday";
        talk.time = "2:15 PM to 3:15 PM";
        talk.title = "Sync Done Right";
        talk.room = "Room 204";
        talk.speaker = "Ines Mora";
        talk.details = "<p>First, <b>bold</b> &amp; more.</p><ul><li>One</li><li>Two</li></ul>";
        talk.favorite = true;
        // Copied with its star, so the time "later" is what keeps this session out of the file: it
        // gives no start or end, and one event is expected below.
        SessionVO other = talk;
        other.sessionID = 1003;
        other.title = "Without a Time";
        other.time = "later";
        data.mondayData = {talk, other};
        MyScheduleExport exporter(device.services(), "Europe/Berlin");

        const platform::Outcome<QString> first = exporter.exportSchedule(data, 15);
        QVERIFY2(first, qPrintable(first.problem()));
        QCOMPARE(first.value(), QDir(folder).filePath("quillon-2012-my-schedule.ics"));
        QCOMPARE(opened, QStringList{QUrl::fromLocalFile(first.value()).toString()});
        QVERIFY(opened.first().startsWith("file:///"));
        Component calendar = parse(readFile(first.value()));
        QVERIFY(calendar);
        QList<icalcomponent*> vevents = components(calendar.get(), ICAL_VEVENT_COMPONENT);
        QCOMPARE(vevents.size(), 1);
        // The speaker comes first, then a blank line and the details as plain text: tags gone,
        // &amp; turned into &, and each list item on a line of its own.
        QCOMPARE(QString::fromUtf8(icalcomponent_get_description(vevents.first())),
                 QString("Ines Mora\n\nFirst, bold & more.\nOne\nTwo"));
        QVERIFY(QFile::exists(storage.filePath("my-schedule-export.json")));

        // The star is taken away and the session stays in the data. The second export knows of it
        // through the record in storage.
        data.mondayData[0].favorite = false;
        QVERIFY(exporter.exportSchedule(data, 15));
        // The second export writes to the same path. Assigning the new tree frees the old one, so
        // the pointers in vevents are stale until the next line fills the list again.
        calendar = parse(readFile(first.value()));
        vevents = components(calendar.get(), ICAL_VEVENT_COMPONENT);
        QCOMPARE(vevents.size(), 1);
        QCOMPARE(summaryOf(vevents.first()), QString("Sync Done Right"));
        QCOMPARE(icalcomponent_get_status(vevents.first()), ICAL_STATUS_CANCELLED);
        // The first export wrote 0, and the cancellation raises it by one.
        QCOMPARE(icalcomponent_get_sequence(vevents.first()), 1);
        QCOMPARE(opened.size(), 2);
    }

    void aDamagedRecordIsSetAside() {
        QTemporaryDir storage;
        platform::Device device(deviceOn(storage.path(), storage.filePath("docs")));
        device.onOpenUri([](const QString&, const QString&) {});
        // JSON that breaks off in the middle, as the record of an earlier export.
        QVERIFY(writeFile(storage.filePath("my-schedule-export.json"), "{\"exported\": [ half"));
        ConferenceData data;
        MyScheduleExport exporter(device.services(), "Europe/Berlin");
        const platform::Outcome<QString> exported = exporter.exportSchedule(data, 10);
        QVERIFY(exported);
        // The unreadable record is kept under another name and the export goes on; what it held is
        // not used for this file.
        QVERIFY(QFile::exists(storage.filePath("my-schedule-export.json.damaged")));
        // A new record stands in its place. It has no events, but it reads as a whole record, so
        // the next export starts from it.
        QVERIFY(readExportRecord(readFile(storage.filePath("my-schedule-export.json"))));
    }

    void noDocumentsFolderIsAProblem() {
        QTemporaryDir storage;
        // A plain file stands where a folder would have to be, so "docs" cannot be made beneath
        // it.
        const QString blocked = storage.filePath("file");
        QVERIFY(writeFile(blocked, "not a folder"));
        platform::Device device(deviceOn(storage.path(), blocked + "/docs"));
        QStringList opened;
        device.onOpenUri([&opened](const QString& uri, const QString&) { opened << uri; });
        MyScheduleExport exporter(device.services(), "Europe/Berlin");
        const platform::Outcome<QString> exported = exporter.exportSchedule({}, 10);
        QVERIFY(!exported);
        // The problem has to fit on one line.
        QVERIFY(!exported.problem().contains('\n'));
        QVERIFY(opened.isEmpty());
        // Without the file there must be no record either: it would list sessions as exported that
        // no calendar has received.
        QVERIFY(!QFile::exists(storage.filePath("my-schedule-export.json")));
    }
};

QTEST_MAIN(MyScheduleTest)
#include "test_data_my_schedule.moc"
