#pragma once

#include "ConferenceData.h"
#include "MyScheduleCalendar.h"
#include "base/Outcome.h"

#include <QTimeZone>

namespace platform {
struct Services;
}

// "Export my schedule": the starred sessions as an iCalendar file, `quillon-2012-my-schedule.ics`,
// in the user's documents folder, handed to the desktop to open (its calendar takes the events in).
// What each export held is kept in storage (`my-schedule-export.json`), so that the next one
// exports a session cancelled or unstarred since as cancelled: importing the file again takes its
// event out of the calendar. A kept record that cannot be read is set aside beside it with one
// line, and the export goes on as the first.
class MyScheduleExport {
public:
    static const QString kFileName;
    static const QString kRecordName;

    // The conference's zone by its name (SessionTimes' conferenceZone), read as the export runs.
    MyScheduleExport(platform::Services& services, QString zoneName);

    // Writes the file (whole, or not at all), keeps what it holds, and hands it to the desktop;
    // the reminders' lead time gives each event its alarm. The file's path, or the one-line
    // problem that stopped it (then nothing is handed over and the record stays as it was).
    platform::Outcome<QString> exportSchedule(const ConferenceData& data, int leadMinutes);

private:
    QList<CalendarEvent> lastExported();
    QList<CalendarEvent> starredEvents(const ConferenceData& data);

    platform::Services& m_services;
    QString m_zoneName;
    QTimeZone m_zone;
};
