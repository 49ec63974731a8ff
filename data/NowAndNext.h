#pragma once

#include "ConferenceData.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <cstdint>

// What runs now and what starts within the next hour, at a moment of the device's clock, read
// in the conference's zone.
//
// While sessions run or start within the hour, those are the rows: the starred first, then by
// start time, then as the schedule lists them. Otherwise the rows are the first sessions still to
// come (those that start within an hour of the first of them), under a heading: "Quillon 2012
// starts on Sunday 15 April" before the conference, "Tomorrow" when they are on the next date,
// "Later today" on the same date; and after the last session, "Quillon 2012 has ended" with
// none. A session whose time text gives no start and end is in no row.
struct NowAndNextRow {
    enum class Status { Now, Next };
    int day;   // its day list, 0 (Sunday) to 3
    int index; // its position in that list
    std::uint32_t sessionID;
    Status status;
    // Until the end for a session running now, until the start for one to come, each counted in
    // whole minutes begun ("In 1 min" until it starts), at the moment asked about.
    int minutes;
    // "Now · until 11:15 AM", "In 12 min · Room 204", and under a heading "9:00 AM · Room 204".
    QString line;
};

struct NowAndNext {
    QString heading; // empty while the rows run now or start within the hour
    QList<NowAndNextRow> rows;
    // When what is shown next changes, the heading, the rows or their lines (a minute that a line
    // counts down, a start or an end, a session coming within the hour, a new date under a
    // heading); invalid when it no longer does. The screen sets one timer for it.
    QDateTime nextChange;
};

NowAndNext nowAndNext(const ConferenceData& data, const QDateTime& now, const QTimeZone& zone);
