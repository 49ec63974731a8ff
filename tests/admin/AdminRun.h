#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>

// One run of the real quillon-admin program.
struct AdminRun {
    int exitCode = -1; // -1 when it did not finish within a minute or crashed
    QByteArray out;
    QByteArray err;
};

AdminRun runAdmin(const QStringList& arguments, const QByteArrayList& environment = {});

// Writes a programme source folder (speakers.json and sessions.json); false when it could not.
bool writeSource(const QString& folder, const QJsonArray& speakers, const QJsonArray& sessions);
