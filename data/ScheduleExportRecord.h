#pragma once

#include "MyScheduleCalendar.h"
#include "base/Outcome.h"

#include <QByteArray>
#include <QList>

// What the last export of my schedule held, kept in storage so that the next export can tell a
// calendar which events to take back: every event exported so far, as last exported.

// The record as kept: JSON, the moments in UTC.
QByteArray exportRecordBytes(const QList<CalendarEvent>& events);

// The events a kept record holds. A record that is no such JSON at all is a problem (to set aside);
// an event in it that is not whole (no session, no title, moments that do not parse or end before
// they start) is left out and counted.
struct ReadExportRecord {
    QList<CalendarEvent> events;
    int leftOut = 0;
};
platform::Outcome<ReadExportRecord> readExportRecord(const QByteArray& bytes);

// What to export now: the starred sessions as they stand, each with the sequence of its last export
// (one more when it changed since), and every event exported before that is no longer starred or
// no longer in the programme as cancelled (once more in sequence when it was not cancelled
// before), so that a calendar importing the file takes it back. In the order of their starts.
QList<CalendarEvent> eventsToExport(const QList<CalendarEvent>& starred,
                                    const QList<CalendarEvent>& exported);
