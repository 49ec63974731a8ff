#pragma once

#include "Outcome.h"
#include "ProgrammeSource.h"
#include "ScheduleFile.h"

#include <QStringList>

// A schedule file made the guide's programme source. Each event becomes a session: its id the
// sessionID (a break, of type "break", the guide's row that does not open, sessionID 0), its
// guid kept beside it where it is not the one an export derives; its title with the subtitle
// after a colon; its day the file's day that holds it, so that an event after midnight stays on
// the evening before; the time text and the time stamp from its date, start and duration; its
// room, its track as the track name, its persons as speakers in order; its abstract and
// description as the details' HTML (see DetailsText.h); its first link as the external URL.
// Each person becomes one speaker across all events (by id, pretalx's code where there is none,
// its name where there is neither), the name split at the last blank, the photo "-" and the
// biography empty unless the file carries them.
//
// The file's days are Quillon 2012's four (15 to 18 April 2012), or, with
// `ontoConferenceDays`, put onto them in order. Whatever falls outside the mapping is refused
// with one line and its place: an id given twice, an event without a room, a time that does not
// parse, a person without a name, days that are not the conference's, and anything that the
// checks call an error in the programme that would come out.
struct ImportOptions {
    bool ontoConferenceDays = false;
};

struct ImportedProgramme {
    Programme programme;
    // What the organiser should know: tracks that the guide has no style for, and how many
    // warnings the checks give the programme.
    QStringList notes;
    int warnings = 0;
};

platform::Outcome<ImportedProgramme> importSchedule(ScheduleFile file, const QString& label,
                                                    const ImportOptions& options);
