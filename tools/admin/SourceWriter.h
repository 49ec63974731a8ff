#pragma once

#include "Outcome.h"
#include "ProgrammeSource.h"

// Writes a programme source folder: speakers.json and sessions.json in the form of assets/data,
// each object's keys in the order of the columns (then any other keys), both files complete
// before either replaces an older one. The folder is made when missing.
platform::Done writeSourceFolder(const Programme& programme, const QString& folder);

// The text of one of the two files.
QByteArray sourceFileText(const QJsonArray& records, const QStringList& keyOrder);
const QStringList& sessionKeyOrder();
const QStringList& speakerKeyOrder();
