/*
 * Gives the stored keys typed reads and writes with fallbacks. A missing or unusable value reads
 * as NaN, nothing or the default lead time, and a badge number or lead time of the wrong kind
 * costs one log line. Failed writes are logged here, except that of the lead time, whose result
 * goes back to the caller.
 */
#include "AttendeeStore.h"

#include "BadgeNumber.h"
#include "ReminderSchedule.h"

#include <algorithm>

namespace {
const QString kStoreName = QStringLiteral("attendeeID");
const QString kAttendeeID = QStringLiteral("attendeeID");
const QString kUpdateTimeStamp = QStringLiteral("updateTimeStamp");
} // namespace

AttendeeStore::AttendeeStore(const QString& storageDir, std::function<void(const QString&)> log)
    : m_log(std::move(log))
    , m_store(storageDir, kStoreName) {
    // A store that did not open is only reported; construction goes on.
    if (!m_store.opened())
        m_log(m_store.opened().problem());
}

double AttendeeStore::badgeNumber() const {
    // Presence and value go in separately, so that a missing key stays silent while one of another
    // type is logged.
    const StoredBadgeNumber stored =
        readBadgeNumber(m_store.contains(kAttendeeID), m_store.number(kAttendeeID));
    if (!stored.problem.isEmpty())
        m_log(stored.problem);
    return stored.attendeeID;
}

void AttendeeStore::storeBadgeNumber(double number) {
    if (const platform::Done stored = m_store.setNumber(kAttendeeID, number); !stored)
        m_log(QStringLiteral("the attendee ID could not be stored: %1").arg(stored.problem()));
}

std::optional<QDateTime> AttendeeStore::updateTimeStamp() const {
    return m_store.dateTime(kUpdateTimeStamp);
}

void AttendeeStore::forgetUpdateTimeStamp() {
    if (!m_store.contains(kUpdateTimeStamp))
        return;
    if (const platform::Done forgotten = m_store.remove(kUpdateTimeStamp); !forgotten)
        m_log(QStringLiteral("the update time stamp could not be forgotten: %1").arg(forgotten.problem()));
}

int AttendeeStore::reminderMinutes() const {
    const std::optional<double> stored = m_store.number(kReminderMinutesKey);
    if (!stored) {
        if (m_store.contains(kReminderMinutesKey))
            m_log(QStringLiteral("the stored reminder time is no number; reminders come %1 minutes before")
                      .arg(reminder_lead::kDefault));
        return reminder_lead::kDefault;
    }
    const QList<int>& choices = reminder_lead::choices();
    // Comparing as doubles keeps a fraction from being cut down to a choice: 10.5 equals no whole
    // number of minutes, so it is logged and the default is returned.
    const auto chosen = std::find_if(choices.cbegin(), choices.cend(),
                                     [&](int minutes) { return static_cast<double>(minutes) == *stored; });
    if (chosen != choices.cend())
        return *chosen;
    m_log(
        QStringLiteral("the stored reminder time %1 is none the app offers; reminders come %2 minutes before")
            .arg(*stored)
            .arg(reminder_lead::kDefault));
    return reminder_lead::kDefault;
}

// The minutes are not checked against the choices here; reminderMinutes() does that when it reads
// them back.
platform::Done AttendeeStore::storeReminderMinutes(int minutes) {
    return m_store.setNumber(kReminderMinutesKey, minutes);
}
