#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <cstdint>

// A session as the exported schedule holds it: what a calendar shows of it, when it runs, whether
// it is cancelled (or no longer starred), and how often its event has changed since first
// exported (a calendar takes a re-import with a higher sequence as the newer event).
struct CalendarEvent {
    std::uint32_t sessionID = 0;
    QString title;
    QString room;
    QString description; // the speakers and the description, as plain text
    QDateTime start;
    QDateTime end;
    bool cancelled = false;
    int sequence = 0;

    // The same event as a calendar shows it, whatever its sequence.
    bool sameAs(const CalendarEvent& other) const;
};

// "session-<sessionID>@quillon2012.invalid": the event's identity, the same at every export, so
// that a calendar importing the file again replaces the event instead of adding another.
QString calendarEventUid(std::uint32_t sessionID);

// The iCalendar text (RFC 5545, written by libical: texts escaped, lines folded at 75 octets) of
// the events: one VCALENDAR with PRODID and VERSION 2.0, the VTIMEZONE of the conference's zone
// for the conference's year, and one VEVENT each (UID, DTSTAMP, DTSTART and DTEND on the zone's
// clock, SUMMARY, LOCATION, DESCRIPTION, STATUS, SEQUENCE), with a VALARM the lead time before it
// starts unless reminders are off or the event is cancelled. Control characters of the texts
// (other than line breaks and tabs) are left out, and every line break is written as one.
QByteArray myScheduleCalendar(const QList<CalendarEvent>& events, const QTimeZone& zone, int leadMinutes,
                              const QDateTime& stamp);
