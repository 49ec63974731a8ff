#pragma once

#include "system/PreferencesStore.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// The app's persistent key-value store "attendeeID", opened once for the run, with its two keys
// and what the app does with them: the attendee's validated badge number, written to disk at
// once, and the time stamp of the last update applied, which the app only reads (and forgets
// when the programme is restored). Problems of the file are one diagnostic line each.
class AttendeeStore {
public:
    AttendeeStore(const QString& storageDir, std::function<void(const QString&)> log);

    // The stored badge number; NaN when none is stored.
    double badgeNumber() const;
    void storeBadgeNumber(double number);

    std::optional<QDateTime> updateTimeStamp() const;
    // The stored time stamp goes: the next update is applied whole.
    void forgetUpdateTimeStamp();

private:
    std::function<void(const QString&)> m_log;
    platform::PreferencesStore m_store;
};
