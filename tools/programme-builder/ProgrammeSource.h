#pragma once

#include "Outcome.h"

#include <QJsonArray>
#include <QString>

// The programme's readable source: speakers.json and sessions.json, arrays of objects whose
// keys are the column names. A session's `speaker` text and `speakerCount` are derived from its
// `speakerID` list unless the source gives them.
struct Programme {
    QJsonArray speakers;
    QJsonArray sessions;
};

platform::Outcome<Programme> readProgramme(const QString& sourceDir);
// The two arrays as the folder holds them, nothing derived: for checking what was written.
platform::Outcome<Programme> readProgrammeAsWritten(const QString& sourceDir);
// The same for arrays already in memory: derives what the source may leave out.
platform::Outcome<Programme> completeProgramme(const QJsonArray& speakers, const QJsonArray& sessions);
