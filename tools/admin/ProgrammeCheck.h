#pragma once

#include "ProgrammeSource.h"

#include <QList>
#include <QString>

// One problem of a programme source and where it is: the file, the entry's position in it
// (from 1) and its key, as in "sessions.json #12 (session 1010)".
struct Finding {
    QString place;
    QString problem;
};

// The problems of a source as written (nothing derived yet), sessions first, each entry's in
// the order of the rules: its speakers (unknown, missing, a count that does not match), its day
// (one of the four, the date of its time stamp), its times (that they parse, and agree), the room
// it shares with a session at the same time, and its HTML; then each speaker's photo (a name the
// photo table cannot find) and biography.
QList<Finding> checkProgramme(const Programme& programme);
