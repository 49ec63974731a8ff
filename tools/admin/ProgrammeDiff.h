#pragma once

#include "ProgrammeSource.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

// A column that an update file carries: the key comes first; a number is read by the app's
// updater as a number, anything else as text.
struct CarriedColumn {
    const char* name;
    bool number;
};
const QList<CarriedColumn>& carriedSessionColumns();
const QList<CarriedColumn>& carriedSpeakerColumns();

// A value of the source as the update file writes it, and as the database holds it once the
// updater has written it: a number in its shortest decimal form, a truth as 1 or 0, nothing (null
// or missing) as the empty text, which the app reads as it reads NULL.
QString carriedText(const QJsonValue& value, bool number);

// A record's key as the app and the updater's statements read it: a number, or a text of digits;
// what reads as no number is 0.
double keyNumber(const QJsonValue& key);

struct UpdateAction {
    enum Kind { Add, Update, Delete };
    Kind kind;
    QJsonObject record; // the new record; for a delete, the old one (only its key is written)
};

// The least set of actions that takes every phone from the old programme to the new one, in the
// order they are to be written: by key, and for one key a delete before an add. Applying them
// once or many times gives the same databases: an update and a delete are the same each time,
// and an add finds its row on the second time and leaves it. Changes that an update file cannot
// carry are warnings, one line each.
struct ProgrammeChanges {
    QList<UpdateAction> sessions;
    QList<UpdateAction> speakers;
    QStringList warnings;
};

ProgrammeChanges diffProgrammes(const Programme& before, const Programme& after);
