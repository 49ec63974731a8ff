#pragma once

#include "ProgrammeSource.h"
#include "ScheduleFile.h"

#include <QStringList>

// The programme as a schedule file, for the conference apps that attendees already use: the
// conference block (acronym "quillon2012", title, start, end, days, time zone Europe/Berlin),
// the four days with their rooms in the order they first appear, and each session an event
// with its id (a break, which has none, the next free one), a guid derived from it, its date
// with the zone's offset, start, duration, room, slug, title, track, type ("break" or
// "lecture"), language, abstract and description (see DetailsText.h), persons and links.
// What the format has no field for and an import would not derive (a speaker's company, title,
// photo and biography; a row look, order or end position other than the import's) goes into
// `guide`, which the JSON twin carries and schedule.xml cannot. The programme is one that the
// checks find no error in.
ScheduleFile exportSchedule(const Programme& programme);

// What the file cannot carry of the programme, one line each: speakers in no session, whom a
// schedule names nowhere, and in schedule.xml (not `json`) the guide's own columns that the
// export had to put beside the format's.
QStringList exportLosses(const ScheduleFile& file, const Programme& programme, bool json);
