// The header clock's text, the default conference day, the day and track tables and the network
// test, as tables.

#include "ConferenceCalendar.h"
#include "ConferenceDayTable.h"
#include "DayArrows.h"
#include "HeaderClock.h"
#include "TrackStyle.h"

#include <QTest>

// Pins down the small pure rules behind the header and the schedule by calling them directly with
// fixed inputs, without starting the app. The table tests pair a _data function, which fills the
// rows, with the function of the same name, which runs once per row; the others list their few
// cases in place. No state passes between the tests, so they can run in any order. Several rows
// are there for names that almost match, since lookups by name are exact.
class CalendarTest : public QObject {
    Q_OBJECT

private slots:
    // The rows sit on the edges of the 12-hour clock: hour 0 reads as 12 AM, hour 12 as 12 PM, and
    // 13:07 as 1:07 PM. Minutes are padded to two digits but hours are not, hence 9:05 AM.
    void clock_data() {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("text");
        QTest::newRow("just after midnight") << 0 << 5 << "12:05 AM";
        QTest::newRow("morning") << 9 << 30 << "9:30 AM";
        QTest::newRow("leading zero minute") << 9 << 5 << "9:05 AM";
        QTest::newRow("before noon") << 11 << 59 << "11:59 AM";
        QTest::newRow("noon") << 12 << 0 << "12:00 PM";
        QTest::newRow("afternoon") << 13 << 7 << "1:07 PM";
        QTest::newRow("before midnight") << 23 << 59 << "11:59 PM";
    }
    void clock() {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, text);
        QCOMPARE(clockText(hour, minute), text);
    }

    // 9 and 10 are the two sides of the point where the leading zero stops.
    void doubleDigits() {
        QCOMPARE(doubleDigitFormat(0), QString("00"));
        QCOMPARE(doubleDigitFormat(9), QString("09"));
        QCOMPARE(doubleDigitFormat(10), QString("10"));
    }

    // Qt counts weekdays from Monday = 1 to Sunday = 7, while the result is an index into the four
    // conference days. Monday to Wednesday keep their number, Thursday gives 0, and Friday to
    // Sunday give 1.
    void defaultDay_data() {
        QTest::addColumn<int>("dayOfWeek");
        QTest::addColumn<int>("day");
        QTest::newRow("Monday") << int(Qt::Monday) << 1;
        QTest::newRow("Tuesday") << int(Qt::Tuesday) << 2;
        QTest::newRow("Wednesday") << int(Qt::Wednesday) << 3;
        QTest::newRow("Thursday") << int(Qt::Thursday) << 0;
        QTest::newRow("Friday") << int(Qt::Friday) << 1;
        QTest::newRow("Saturday") << int(Qt::Saturday) << 1;
        QTest::newRow("Sunday") << int(Qt::Sunday) << 1;
    }
    void defaultDay() {
        QFETCH(int, dayOfWeek);
        QFETCH(int, day);
        QCOMPARE(closestConferenceDay(dayOfWeek), day);
    }

    // The label is looked up by the full, capitalised day name. A short form or another case gives
    // an empty string, not the nearest day.
    void dayLabels() {
        QCOMPARE(shortDayLabel("Sunday"), QString("Sun, April 15"));
        QCOMPARE(shortDayLabel("Tuesday"), QString("Tues, April 17"));
        QCOMPARE(shortDayLabel("Weds"), QString());
        QCOMPARE(shortDayLabel("monday"), QString());
        QCOMPARE(QString(conferenceDay(3).longLabel), QString("Wednesday, April 18"));
    }

    // The index stays within 0 to 3: a step back from 0 lands on 3, where a plain remainder of -1
    // would be negative in C++.
    void dayArrowsWrap() {
        QCOMPARE(DayArrows::stepped(0, -1), 3);
        QCOMPARE(DayArrows::stepped(3, +1), 0);
        QCOMPARE(DayArrows::stepped(1, +1), 2);
        QCOMPARE(DayArrows::stepped(2, -1), 1);
    }

    // An unknown track falls back to badge 5 without a room, which is also what General gets.
    // "mobile" shows that case counts, and Business and Hands-On share badge 7, so a badge does
    // not identify a track.
    void tracks_data() {
        QTest::addColumn<QString>("track");
        QTest::addColumn<int>("badge");
        QTest::addColumn<bool>("room");
        QTest::newRow("Keynote") << "Keynote" << 4 << true;
        QTest::newRow("Business") << "Business" << 7 << true;
        QTest::newRow("Design") << "Design" << 8 << true;
        QTest::newRow("Development") << "Development" << 2 << true;
        QTest::newRow("General") << "General" << 5 << false;
        QTest::newRow("Hands-On") << "Hands-On" << 7 << true;
        QTest::newRow("Mobile") << "Mobile" << 1 << true;
        QTest::newRow("empty") << "" << 5 << false;
        QTest::newRow("other case") << "mobile" << 5 << false;
    }
    void tracks() {
        QFETCH(QString, track);
        QFETCH(int, badge);
        QFETCH(bool, room);
        QCOMPARE(trackStyle(track).badge, badge);
        QCOMPARE(trackStyle(track).showsRoom, room);
    }

    // Only interfaces named exactly WIFI or mobile count, and one of them being up is enough. Thus
    // "Wifi:up,MOBILE:up" is no connection, and neither is lo being up beside a WIFI that is down.
    void network_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("connected");
        QTest::newRow("no interfaces") << "none" << false;
        QTest::newRow("wifi up") << "WIFI:up" << true;
        QTest::newRow("mobile up") << "mobile:up" << true;
        QTest::newRow("both down") << "WIFI:down,mobile:down" << false;
        QTest::newRow("one of two up") << "WIFI:down,mobile:up" << true;
        QTest::newRow("other names only") << "eth0:up,lo:up,Wifi:up,MOBILE:up" << false;
        QTest::newRow("other name up, wifi down") << "lo:up,WIFI:down" << false;
    }
    void network() {
        QFETCH(QString, description);
        QFETCH(bool, connected);
        const auto interfaces = platform::FixedNetworkInfo::parse(description);
        // A refused description has to end the row here, as the next line dereferences the result.
        // "none" is a valid description of no interfaces, not a refusal.
        if (!interfaces)
            QFAIL("the network description is refused");
        QCOMPARE(hasActiveNetwork(*interfaces), connected);
    }
};

QTEST_APPLESS_MAIN(CalendarTest)
#include "test_app_calendar.moc"
