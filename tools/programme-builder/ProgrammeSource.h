#pragma once

#include <QJsonArray>
#include <QString>
#include <optional>

// The programme's readable source: speakers.json and sessions.json, arrays of objects whose
// keys are the column names. A session's `speaker` text and `speakerCount` are derived from its
// `speakerID` list unless the source gives them.
struct Programme {
    QJsonArray speakers;
    QJsonArray sessions;
};

std::optional<Programme> readProgramme(const QString& sourceDir, QString& problem);
// The same for arrays already in memory: derives what the source may leave out.
std::optional<Programme> completeProgramme(const QJsonArray& speakers, const QJsonArray& sessions,
                                           QString& problem);
