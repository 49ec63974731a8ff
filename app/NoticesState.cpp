/*
 * Turns the unseen changes and the upcoming reminders into JSON arrays, one object per entry in
 * the order their sources give them; with nothing to tell, the array is empty.
 */
#include "NoticesState.h"

#include "ChangedSessions.h"

#include <QJsonObject>

QJsonArray changesState(const ChangeRecords& changes, const ConferenceData& data) {
    QJsonArray out;
    const ChangedSessions sessions(data);
    for (const ChangeEntry& entry : changes.unseen()) {
        out.append(QJsonObject{{"sessionID", static_cast<qint64>(entry.sessionID)},
                               {"kind", changeKindName(entry.kind)},
                               {"starred", sessions.starred(entry)},
                               {"seen", entry.seen}});
    }
    return out;
}

QJsonArray remindersState(const Reminders& reminders) {
    QJsonArray out;
    // The text carries no zone or offset, so each time is converted to the reminders' zone before
    // it is formatted.
    for (const Reminder& reminder : reminders.upcoming())
        out.append(QJsonObject{
            {"sessionID", static_cast<qint64>(reminder.sessionID)},
            {"at",
             reminder.at.toTimeZone(reminders.zone()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))}});
    return out;
}
