#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <cstdint>

// How long before a starred session the app reminds: off, or one of a few lead times.
namespace reminder_lead {
constexpr int kOff = 0;
constexpr int kDefault = 10;
// Off, 5, 10, 15 and 30 minutes, as the reminders screen offers them.
const QList<int>& choices();
bool isChoice(int minutes);
} // namespace reminder_lead

// A starred session's start, as a moment.
struct StarredStart {
    std::uint32_t sessionID = 0;
    QDateTime start;
};

// A reminder to raise: at what moment, for which session and its start.
struct Reminder {
    std::uint32_t sessionID = 0;
    QDateTime at;
    QDateTime start;

    bool operator==(const Reminder&) const = default;
};

// A reminder raised this run, by its session and the start it reminded of: a session that an
// update moves is reminded of again at its new time.
using RaisedReminder = QPair<std::uint32_t, qint64>;
RaisedReminder raisedKey(const Reminder& reminder);

// The reminders still to raise, in the order of their moments (then of the starts, then of the
// sessions): each starred session the lead time before its start. A moment that has passed is not
// raised late, with one exception: when the app is starting, a session that starts within the
// lead time is reminded at once (at `now`). A session already started, or reminded of this run
// at the same start, gets none; reminders that are off give none at all.
QList<Reminder> reminderSchedule(const QList<StarredStart>& starred, int leadMinutes, const QDateTime& now,
                                 bool appStarting, const QSet<RaisedReminder>& raised);

// "Starts at 2:15 PM in Room 204" ("Starts at 2:15 PM" without a room), the start on the clock of
// the conference's time zone.
QString reminderBody(const QDateTime& start, const QString& room, const QTimeZone& zone);
