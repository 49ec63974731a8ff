#pragma once

#include "StorageCheck.h"

#include <QList>
#include <QString>
#include <QStringList>

// One run of the app that may be killed (SIGKILL) after a delay, and what it confirmed before:
// a `state` line on the session details shows a favourite saved, one with the badge number shows
// it stored (each follows a `settle`, so the write had ended).
struct Round {
    QString app;
    QString package;
    QString storage;
    QString network = QStringLiteral("none");
    QString settings; // empty: the defaults
    QString script;
};

struct RoundResult {
    bool ended = false;       // the app ended before the kill (or was not killed)
    qint64 elapsedMs = 0;     // from the start to the end or the kill
    QList<int> favourites;    // sessions shown as favourites after a settle, in order
    std::optional<int> badge; // the badge number a state showed
    QString errors;
};

// Runs the round; kills the app `killAfterMs` after its start, or lets it end when negative.
RoundResult runRound(const Round& round, qint64 killAfterMs);

// Copies every file of one folder into another (which is made when missing).
bool copyFolder(const QString& from, const QString& to);
