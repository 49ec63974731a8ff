#pragma once

#include "ProgrammeSource.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

// One problem of a programme source and where it is: by default the file, the entry's position
// in it (from 1) and its key, as in "sessions.json #12 (session 1010)". An error is what would
// break the app, the builder or the updater; a warning what an organiser should look at, which
// the app copes with (a photo the photo table does not hold shows the placeholder).
struct Finding {
    enum Severity { Error, Warning };
    Severity severity;
    QString place;
    QString problem;

    // "PLACE: PROBLEM", or "PLACE: warning: PROBLEM".
    QString line() const;
};

// How the findings name an entry, given its position (from 1) and the entry itself.
struct EntryPlaces {
    std::function<QString(qsizetype, const QJsonObject&)> session;
    std::function<QString(qsizetype, const QJsonObject&)> speaker;
};
// As the source's files hold them.
EntryPlaces sourcePlaces();

// The problems of a source as written (nothing derived yet), sessions first, each entry's in
// the order of the rules: its key (given twice), its speakers (unknown, missing, a count that
// does not match), its day (one of the four, the date of its time stamp, which may fall in the
// night after the day), its times (that they parse, end after they start, last at most eight
// hours, and agree), the room it shares with a session at the same time, a speaker it shares
// with one, texts an update file cannot carry, and its HTML; then each speaker's key, photo (a
// name the photo table does not hold) and biography.
QList<Finding> checkProgramme(const Programme& programme, const EntryPlaces& places = sourcePlaces());
