/*
 * Works out which reminders are still to raise from the starred starts, the lead time and the
 * current moment, and words their text. It remembers nothing between calls: the caller hands in
 * what was raised already and asks again when something changes.
 */
#include "ReminderSchedule.h"

#include "TimeText.h"

#include <algorithm>
#include <tuple>

namespace reminder_lead {

const QList<int>& choices() {
    static const QList<int> minutes{kOff, 5, 10, 15, 30};
    return minutes;
}

bool isChoice(int minutes) {
    return choices().contains(minutes);
}

} // namespace reminder_lead

RaisedReminder raisedKey(const Reminder& reminder) {
    return {reminder.sessionID, reminder.start.toMSecsSinceEpoch()};
}

QList<Reminder> reminderSchedule(const QList<StarredStart>& starred, int leadMinutes, const QDateTime& now,
                                 bool appStarting, const QSet<RaisedReminder>& raised) {
    QList<Reminder> out;
    if (leadMinutes == reminder_lead::kOff)
        return out;
    for (const StarredStart& session : starred) {
        if (!session.start.isValid() || session.start <= now)
            continue;
        Reminder reminder{session.sessionID, session.start.addSecs(qint64{leadMinutes} * -60), session.start};
        // With a start at 9:00 and a lead of 10 the moment is 8:50. At 8:55 that has passed, so
        // the reminder is dropped, or set to 8:55 when the app is starting.
        if (reminder.at < now) {
            if (!appStarting)
                continue;
            reminder.at = now;
        }
        // The key holds the start and not the reminder's moment, so a changed lead time does not
        // remind twice of the same start.
        if (!raised.contains(raisedKey(reminder)))
            out.append(reminder);
    }
    std::sort(out.begin(), out.end(), [](const Reminder& a, const Reminder& b) {
        return std::tuple(a.at, a.start, a.sessionID) < std::tuple(b.at, b.start, b.sessionID);
    });
    return out;
}

QString reminderBody(const QDateTime& start, const QString& room, const QTimeZone& zone) {
    const QTime clock = start.toTimeZone(zone).time();
    const QString at = programme_times::clockText(clock.hour() * 60 + clock.minute());
    return room.isEmpty() ? QStringLiteral("Starts at %1").arg(at)
                          : QStringLiteral("Starts at %1 in %2").arg(at, room);
}
