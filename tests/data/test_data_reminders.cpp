// When a session runs, as the programme's day and time texts give it, and which reminders the
// starred sessions get at a given moment, as tables.

#include "ReminderSchedule.h"
#include "Reminders.h"
#include "SessionTimes.h"
#include "system/Notifier.h"
#include "system/PreferencesStore.h"
#include "time/VirtualClock.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QTimeZone kBerlin("Europe/Berlin");

QDateTime berlin(int day, int hour, int minute) {
    return QDateTime(QDate(2012, 4, day), QTime(hour, minute), kBerlin);
}

// Writes each reminder as its id and its time in Berlin, such as 1@16 14:05, in the order given.
// The conversion makes the text the same whatever zone the moment is held in.
QString described(const QList<Reminder>& reminders) {
    QStringList out;
    for (const Reminder& r : reminders)
        out << QStringLiteral("%1@%2").arg(r.sessionID).arg(r.at.toTimeZone(kBerlin).toString("dd HH:mm"));
    return out.join(' ');
}

// Keeps what it is asked to show.
class RecordingNotifier : public platform::Notifier {
public:
    QList<platform::Notification> shown;
    // Nothing is delivered and no signal is sent from here; the test sends the desktop's answers
    // itself.
    void notify(const platform::Notification& notification) override { shown << notification; }
};

} // namespace

class RemindersTest : public QObject {
    Q_OBJECT

private slots:
    // When a session runs as moments of the conference's zone, whatever zone the moment is
    // read in.
    void moments_data() {
        // Days count from Sunday, 15 April 2012, as 0, so 1 is Monday the 16th and 2 is Tuesday
        // the 17th.
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("span"); // start and end in UTC, or "none"
        QTest::newRow("Monday afternoon in Berlin") << 1 << "2:15 PM to 3:15 PM"
                                                    << "Europe/Berlin"
                                                    << "2012-04-16T12:15:00Z 2012-04-16T13:15:00Z";
        QTest::newRow("Sunday morning") << 0 << "9:00 AM to 10:30 AM"
                                        << "Europe/Berlin"
                                        << "2012-04-15T07:00:00Z 2012-04-15T08:30:00Z";
        // The end, 1:00 AM, is earlier on the clock than the start, so it belongs to the next
        // date: 1:00 on the 18th in Berlin is 23:00 UTC on the 17th.
        QTest::newRow("into the night") << 2 << "10:00 PM to 1:00 AM"
                                        << "Europe/Berlin"
                                        << "2012-04-17T20:00:00Z 2012-04-17T23:00:00Z";
        // Here the start is already past midnight. The programme lists it under Tuesday, but it
        // runs on Wednesday the 18th.
        QTest::newRow("the small hours lie on the next date") << 2 << "1:00 AM to 2:00 AM"
                                                              << "Europe/Berlin"
                                                              << "2012-04-17T23:00:00Z 2012-04-18T00:00:00Z";
        // The same texts as in the first row, read on New York's clock, four hours behind UTC:
        // 2:15 PM is 18:15 UTC.
        QTest::newRow("in another zone") << 1 << "2:15 PM to 3:15 PM"
                                         << "America/New_York"
                                         << "2012-04-16T18:15:00Z 2012-04-16T19:15:00Z";
        // A start without an end gives no span at all, not one of a guessed length.
        QTest::newRow("its start alone") << 3 << "11:00 AM"
                                         << "Europe/Berlin"
                                         << "none";
        QTest::newRow("a time that does not parse") << 1 << "after lunch"
                                                    << "Europe/Berlin"
                                                    << "none";
    }
    void moments() {
        QFETCH(int, day);
        QFETCH(QString, time);
        QFETCH(QString, zone);
        QFETCH(QString, span);
        const auto got = sessionMoments(time, day, QTimeZone(zone.toUtf8()));
        QCOMPARE(got ? got->start.toUTC().toString(Qt::ISODate) + ' ' + got->end.toUTC().toString(Qt::ISODate)
                     : QString("none"),
                 span);
    }

    // Sessions 1 (Monday 2:15 PM) and 2 (Monday 2:30 PM) are starred, 3 starts at 4:00 PM.
    void schedule_data() {
        QTest::addColumn<int>("lead");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("appStarting");
        QTest::addColumn<QString>("raised"); // already this run: "1" or ""
        QTest::addColumn<QString>("planned");
        QTest::newRow("long before") << 10 << berlin(16, 9, 30) << true << ""
                                     << "1@16 14:05 2@16 14:20 3@16 15:50";
        QTest::newRow("a lead of 30") << 30 << berlin(16, 9, 30) << false << ""
                                      << "1@16 13:45 2@16 14:00 3@16 15:30";
        QTest::newRow("just before the lead time") << 10 << berlin(16, 14, 4) << false << ""
                                                   << "1@16 14:05 2@16 14:20 3@16 15:50";
        // A reminder due at this very moment is still planned; one minute later, in the next row,
        // it is gone.
        QTest::newRow("at the lead time") << 10 << berlin(16, 14, 5) << false << ""
                                          << "1@16 14:05 2@16 14:20 3@16 15:50";
        QTest::newRow("after the lead time, running") << 10 << berlin(16, 14, 6) << false << ""
                                                      << "2@16 14:20 3@16 15:50";
        // An app that starts after the reminder was due makes up for it at once, at 14:06 instead
        // of 14:05, as the session has not begun.
        QTest::newRow("after the lead time, starting: at once") << 10 << berlin(16, 14, 6) << true << ""
                                                                << "1@16 14:06 2@16 14:20 3@16 15:50";
        // At 14:15 the first session begins, so there is nothing left to remind of, even for an
        // app just starting.
        QTest::newRow("starting at the session's start: none for it")
            << 10 << berlin(16, 14, 15) << true << ""
            << "2@16 14:20 3@16 15:50";
        // With a lead of 30 the two were due at 13:45 and 14:00. Both have passed and neither
        // session has begun, so both move to the present moment.
        QTest::newRow("starting within two lead times") << 30 << berlin(16, 14, 10) << true << ""
                                                        << "1@16 14:10 2@16 14:10 3@16 15:30";
        QTest::newRow("already raised") << 10 << berlin(16, 14, 5) << false << "1"
                                        << "2@16 14:20 3@16 15:50";
        // Starting would normally make up for the missed time, but what has been raised goes
        // first.
        QTest::newRow("raised, and starting again") << 10 << berlin(16, 14, 8) << true << "1"
                                                    << "2@16 14:20 3@16 15:50";
        QTest::newRow("after them all") << 10 << berlin(16, 16, 1) << true << ""
                                        << "";
        // A lead of 0 turns reminders off altogether; it does not mean a reminder at the start.
        QTest::newRow("off") << 0 << berlin(16, 9, 30) << true << ""
                             << "";
    }
    void schedule() {
        QFETCH(int, lead);
        QFETCH(QDateTime, now);
        QFETCH(bool, appStarting);
        QFETCH(QString, raised);
        QFETCH(QString, planned);
        // Given from the latest start to the earliest, so the planned order shows that the
        // schedule sorts.
        const QList<StarredStart> starred{
            {3, berlin(16, 16, 0)}, {2, berlin(16, 14, 30)}, {1, berlin(16, 14, 15)}};
        QSet<RaisedReminder> before;
        // A raised reminder is known by its session and its start in milliseconds since the epoch,
        // not by the time it was shown.
        if (!raised.isEmpty())
            before.insert({1, berlin(16, 14, 15).toMSecsSinceEpoch()});
        QCOMPARE(described(reminderSchedule(starred, lead, now, appStarting, before)), planned);
    }

    void aMovedSessionIsRemindedAgain() {
        // Reminded of at 2:15 PM; an update moves it to 4:00 PM.
        const QSet<RaisedReminder> raised{{1, berlin(16, 14, 15).toMSecsSinceEpoch()}};
        // The raised entry carries the old start, so it does not match 4:00 PM and the session is
        // planned anew, ten minutes before.
        QCOMPARE(described(reminderSchedule({{1, berlin(16, 16, 0)}}, 10, berlin(16, 14, 6), false, raised)),
                 QString("1@16 15:50"));
    }

    void sameMomentsInStartOrder() {
        const QList<StarredStart> starred{
            {9, berlin(16, 14, 30)}, {4, berlin(16, 14, 15)}, {5, berlin(16, 14, 15)}};
        // All three were due before 14:10 and now share that moment, so their starts decide: 4 and
        // 5 at 14:15, then 9 at 14:30, although 9 was given first.
        QCOMPARE(described(reminderSchedule(starred, 30, berlin(16, 14, 10), true, {})),
                 QString("4@16 14:10 5@16 14:10 9@16 14:10"));
    }

    void leadChoices() {
        // 0 is the choice that turns reminders off. A number between two choices, such as 20, is
        // not rounded to either.
        QCOMPARE(reminder_lead::choices(), (QList<int>{0, 5, 10, 15, 30}));
        QVERIFY(reminder_lead::isChoice(reminder_lead::kDefault));
        QVERIFY(!reminder_lead::isChoice(20));
        QVERIFY(!reminder_lead::isChoice(-5));
    }

    // The lead time is kept in the store and planned by at once; what the desktop answers reaches
    // whoever the app asked to take it.
    void theLeadTimeIsKeptAndTheAnswersPassOn() {
        QTemporaryDir dir;
        platform::VirtualClock clock(berlin(16, 13, 0));
        RecordingNotifier notifier;
        ConferenceData data;
        SessionVO talk;
        talk.sessionID = 1054;
        talk.day = "Monday";
        talk.time = "2:15 PM to 3:15 PM";
        talk.title = "Sync Done Right";
        talk.room = "Room 204";
        talk.favorite = true;
        data.mondayData = {talk};
        platform::PreferencesStore store(dir.path(), "attendeeID");
        // Any line reported by the reminders fails the test. QFAIL returns from the lambda alone,
        // so the rest of the test still runs.
        Reminders reminders(clock, notifier, data, "Europe/Berlin",
                            [](const QString& line) { QFAIL(qPrintable(line)); });
        QVERIFY(reminders.upcoming().isEmpty());
        // The second argument is how a changed lead time is saved; the reminders get the function
        // and not the store itself.
        reminders.start(reminder_lead::kDefault,
                        [&store](int minutes) { return store.setNumber("reminderMinutes", minutes); });
        // It begins once the event that starts it comes (after the main menu's first frame).
        QVERIFY(reminders.upcoming().isEmpty());
        // Delivers the posted start without an event loop running.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(reminders.leadMinutes(), 10);
        QCOMPARE(described(reminders.upcoming()), QString("1054@16 14:05"));
        QVERIFY(reminders.setLeadMinutes(30));
        QCOMPARE(described(reminders.upcoming()), QString("1054@16 13:45"));
        // A second store on the same folder reads the number back, which shows that it reached the
        // disk and not just the first store's memory.
        QCOMPARE(platform::PreferencesStore(dir.path(), "attendeeID").number("reminderMinutes"),
                 std::optional(30.0));
        // 20 is not among the choices, so it is refused and the lead of 30 stays in force.
        QVERIFY(!reminders.setLeadMinutes(20));
        QCOMPARE(reminders.leadMinutes(), 30);

        // From 13:00 to 13:44, one minute short of the reminder at 13:45.
        clock.advance(qint64{44} * 60 * 1000);
        QVERIFY(notifier.shown.isEmpty());
        // Exactly 13:45: the reminder is raised at its time, not a moment after it.
        clock.advance(qint64{60} * 1000);
        QCOMPARE(notifier.shown.size(), 1);
        QCOMPARE(notifier.shown.first().summary, QString("Sync Done Right"));
        QCOMPARE(notifier.shown.first().body, QString("Starts at 2:15 PM in Room 204"));
        QCOMPARE(notifier.shown.first().sessionID, 1054u);
        QVERIFY(reminders.upcoming().isEmpty());
        // Raised once: another lead time does not raise it again.
        QVERIFY(reminders.setLeadMinutes(5));
        // On to 14:45, past 14:10, when a lead of 5 minutes would have been due, and past the
        // session's start.
        clock.advance(qint64{60} * 60 * 1000);
        QCOMPARE(notifier.shown.size(), 1);

        std::uint32_t opened = 0;
        QString shownInTheApp;
        // Both receivers have to be set before the signals below are sent by hand in the desktop's
        // place.
        reminders.onOpenSession([&opened](std::uint32_t id) { opened = id; });
        reminders.onUndelivered(
            [&shownInTheApp](const platform::Notification& n) { shownInTheApp = n.body; });
        emit notifier.activated(1054);
        // The whole notification is passed on, so the app can show itself what the desktop did
        // not.
        emit notifier.undelivered(notifier.shown.first());
        QCOMPARE(opened, 1054u);
        QCOMPARE(shownInTheApp, QString("Starts at 2:15 PM in Room 204"));
    }

    void bodies_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("body");
        QTest::newRow("in a room") << berlin(16, 14, 15) << "Room 204"
                                   << "Europe/Berlin"
                                   << "Starts at 2:15 PM in Room 204";
        // With an empty room the " in " goes as well, so the sentence does not break off.
        QTest::newRow("without a room") << berlin(16, 9, 0) << ""
                                        << "Europe/Berlin"
                                        << "Starts at 9:00 AM";
        // Noon is 12:00 PM on the twelve-hour clock.
        QTest::newRow("noon") << berlin(16, 12, 0) << "Harbour Hall"
                              << "Europe/Berlin"
                              << "Starts at 12:00 PM in Harbour Hall";
        // 18:15 UTC is 2:15 PM in New York, and the body uses the conference's zone, not the one
        // the moment was given in.
        QTest::newRow("on the conference's clock, whatever the moment's zone")
            << QDateTime(QDate(2012, 4, 16), QTime(18, 15), QTimeZone::utc()) << "Room 204"
            << "America/New_York"
            << "Starts at 2:15 PM in Room 204";
    }
    void bodies() {
        QFETCH(QDateTime, start);
        QFETCH(QString, room);
        QFETCH(QString, zone);
        QFETCH(QString, body);
        QCOMPARE(reminderBody(start, room, QTimeZone(zone.toUtf8())), body);
    }
};

QTEST_GUILESS_MAIN(RemindersTest)
#include "test_data_reminders.moc"
