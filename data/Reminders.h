#pragma once

#include "ConferenceData.h"
#include "ReminderSchedule.h"
#include "base/Outcome.h"
#include "time/Clock.h"

#include <QObject>
#include <QTimeZone>
#include <functional>
#include <optional>

namespace platform {
class Notifier;
struct Notification;
} // namespace platform

// Reminders of the starred sessions while the app runs, in front or not: a notification the lead
// time before each one starts, in the conference's time zone, through the platform's notifier.
// One timer on the platform clock waits for the next reminder due, and only while one is to come:
// idle, nothing else wakes the app. A session moved by an update is reminded at its new time, a
// cancelled or unstarred one not at all; a reminder missed while the app did not run is not raised
// late, but a session starting within the lead time as the app starts is reminded at once.
class Reminders {
public:
    // The conference's zone by its name (SessionTimes' conferenceZone), read as the reminders
    // start.
    Reminders(platform::Clock& clock, platform::Notifier& notifier, const ConferenceData& data,
              QString zoneName, std::function<void(const QString&)> log);
    ~Reminders();
    Reminders(const Reminders&) = delete;
    Reminders& operator=(const Reminders&) = delete;

    // What keeps the lead time for the next runs.
    using KeepLead = std::function<platform::Done(int minutes)>;
    // Once the programme is loaded, just after the main menu's showing has been drawn (nothing of
    // it holds the start up): the stored lead time, the first plan, and the reminders of sessions
    // that start within the lead time raised at once.
    void start(int leadMinutes, KeepLead keep);
    // A star or the programme changed: the reminders planned afresh (nothing missed is raised).
    void replan();

    int leadMinutes() const { return m_lead; }
    // One of reminder_lead::choices(), kept in the store and planned by at once. The lead time
    // holds for this run even when the store cannot keep it.
    platform::Done setLeadMinutes(int minutes);

    // The reminders still to come, in order.
    const QList<Reminder>& upcoming() const { return m_upcoming; }
    const QTimeZone& zone() const { return m_zone; }

    // The attendee acted on a reminder (its default action): the session to open.
    void onOpenSession(std::function<void(std::uint32_t)> open) { m_open = std::move(open); }
    // A reminder the desktop could not show, for the app to show it on the screen in front.
    void onUndelivered(std::function<void(const platform::Notification&)> show) {
        m_undelivered = std::move(show);
    }

private:
    void begin();
    void plan(bool appStarting);
    void raiseDue();
    void arm();

    platform::Clock& m_clock;
    platform::Notifier& m_notifier;
    const ConferenceData& m_data;
    QString m_zoneName;
    QTimeZone m_zone;
    std::function<void(const QString&)> m_log;
    KeepLead m_keep; // once started
    int m_lead = reminder_lead::kDefault;
    QList<Reminder> m_upcoming;
    QSet<RaisedReminder> m_raised;
    std::optional<platform::TimerId> m_timer;
    std::function<void(std::uint32_t)> m_open;
    std::function<void(const platform::Notification&)> m_undelivered;
    // What the notifier's signals are connected through, and gone with.
    QObject m_context;
};
