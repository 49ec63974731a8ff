#pragma once

#include "system/PreferencesStore.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// The store key that keeps how many minutes before a starred session the app reminds (0: off).
inline const QString kReminderMinutesKey = QStringLiteral("reminderMinutes");

// The app's persistent key-value store "attendeeID", opened once for the run, with its keys and
// what the app does with them: the attendee's validated badge number, written to disk at once,
// the time stamp of the last update applied, which the app only reads (and forgets when the
// programme is restored), and the reminders' lead time. Problems of the file are one diagnostic
// line each.
class AttendeeStore {
public:
    AttendeeStore(const QString& storageDir, std::function<void(const QString&)> log);

    // The stored badge number; NaN when none is stored.
    double badgeNumber() const;
    void storeBadgeNumber(double number);

    std::optional<QDateTime> updateTimeStamp() const;
    // The stored time stamp goes: the next update is applied whole.
    void forgetUpdateTimeStamp();

    // The reminders' lead time in minutes (one of reminder_lead::choices()); the default when none
    // is stored, or with one line when what is stored is none of the choices.
    int reminderMinutes() const;
    platform::Done storeReminderMinutes(int minutes);

private:
    std::function<void(const QString&)> m_log;
    platform::PreferencesStore m_store;
};
