/*
 * Keeps the list of reminders to come and raises each one when its moment arrives. `plan` fills
 * the list, `raiseDue` empties its front into the notifier, and `arm` sets the one timer for what
 * is then first. `start` queues the first round; after that the timer, `replan` and
 * `setLeadMinutes` keep it going. `m_raised` carries over from plan to plan, so a fresh plan does
 * not repeat a reminder.
 */
#include "Reminders.h"

#include "SessionTimes.h"
#include "system/Notifier.h"

#include <algorithm>
#include <limits>

Reminders::Reminders(platform::Clock& clock, platform::Notifier& notifier, const ConferenceData& data,
                     QString zoneName, std::function<void(const QString&)> log)
    : m_clock(clock)
    , m_notifier(notifier)
    , m_data(data)
    , m_zoneName(std::move(zoneName))
    , m_log(std::move(log)) {
    QObject::connect(&notifier, &platform::Notifier::activated, &m_context, [this](std::uint32_t sessionID) {
        if (m_open)
            m_open(sessionID);
    });
    QObject::connect(&notifier, &platform::Notifier::undelivered, &m_context,
                     [this](const platform::Notification& notification) {
                         if (m_undelivered)
                             m_undelivered(notification);
                     });
}

Reminders::~Reminders() {
    // The timer's callback holds `this`, so it must not outlive the object.
    if (m_timer)
        m_clock.cancel(*m_timer);
}

void Reminders::start(int leadMinutes, KeepLead keep) {
    // Reading the system's zones takes a good part of a millisecond: after the first frame.
    QMetaObject::invokeMethod(
        &m_context,
        [this, leadMinutes, keep = std::move(keep)]() mutable {
            m_keep = std::move(keep);
            if (reminder_lead::isChoice(leadMinutes))
                m_lead = leadMinutes;
            begin();
        },
        Qt::QueuedConnection);
}

void Reminders::begin() {
    // The zone comes first: `plan` turns the sessions' times into moments with it, and `raiseDue`
    // words them by it.
    m_zone = conferenceZone(m_zoneName);
    plan(true);
    raiseDue();
    arm();
}

void Reminders::replan() {
    // `m_keep` is set in the queued part of `start`, so while it is empty the zone has not been
    // read and there is nothing to plan by.
    if (!m_keep)
        return;
    plan(false);
    arm();
}

platform::Done Reminders::setLeadMinutes(int minutes) {
    if (!reminder_lead::isChoice(minutes))
        return platform::Done::failure(
            QStringLiteral("%1 minutes is no reminder time the app offers").arg(minutes));
    m_lead = minutes;
    replan();
    return m_keep ? m_keep(minutes) : platform::Done();
}

void Reminders::plan(bool appStarting) {
    QList<StarredStart> starred;
    for (const ConferenceData::Starred& s : m_data.starred()) {
        // A session whose day and time give no moments is left out and gets no reminder.
        if (const auto moments = sessionMoments(s.session->time, s.day, m_zone))
            starred.append({s.session->sessionID, moments->start});
    }
    m_upcoming = reminderSchedule(starred, m_lead, m_clock.now(), appStarting, m_raised);
}

void Reminders::raiseDue() {
    const QDateTime now = m_clock.now();
    while (!m_upcoming.isEmpty() && m_upcoming.first().at <= now) {
        const Reminder due = m_upcoming.takeFirst();
        // Noted before the session is looked up, so a later plan leaves this start out even when
        // the session is gone from the data.
        m_raised.insert(raisedKey(due));
        const SessionVO* session = m_data.session(due.sessionID);
        if (!session)
            continue;
        m_notifier.notify({session->title, reminderBody(due.start, session->room, m_zone), due.sessionID});
    }
}

void Reminders::arm() {
    if (m_timer) {
        m_clock.cancel(*m_timer);
        m_timer.reset();
    }
    if (m_upcoming.isEmpty())
        return;
    // A reminder weeks away waits in steps of the longest a timer takes, each planning afresh.
    const qint64 wait =
        std::clamp<qint64>(m_clock.now().msecsTo(m_upcoming.first().at), 0, std::numeric_limits<int>::max());
    m_timer = m_clock.startOneShot(static_cast<int>(wait), [this] {
        // This timer has fired; without the reset `arm` would cancel an id that is spent.
        m_timer.reset();
        // Before `plan(false)`, which drops moments that have passed: the other way round, the
        // reminder this timer waited for could be lost. After a step that was only part of a long
        // wait, nothing is due here.
        raiseDue();
        plan(false);
        arm();
    });
}
