#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

// One observance of a time zone as a calendar file describes it (a STANDARD or DAYLIGHT part of
// its VTIMEZONE): from its onset, given on the wall clock as it read just before (in the offset
// from), the clock reads the offset to. A rule ("FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU") makes the
// onset come back every year; without one, it comes once.
struct ZoneObservance {
    bool daylight = false;
    QDateTime onset; // a wall-clock time, of no zone
    int offsetFromSeconds = 0;
    int offsetToSeconds = 0;
    QString name;
    QString rule;

    bool operator==(const ZoneObservance&) const = default;
};

// The zone's observances around a year, from the system's zone data: its changes of offset from
// the start of the year before to the end of the year, each one a change that comes back on the
// same weekday of the same month both years given as a yearly rule, any other as an onset of its
// own. A zone that keeps one offset all that time has one standard observance from 1970 on.
QList<ZoneObservance> zoneObservances(const QTimeZone& zone, int year);
