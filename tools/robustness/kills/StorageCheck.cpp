/*
 * Starts the app once more on the storage a kill left behind, lets it settle and go back out of
 * its main menu, and then reads the databases it leaves. The order matters: the app gets the
 * chance to recover first, and the queries run after it has ended, so they judge the state an
 * attendee would find. The first check that fails ends the run with its reason.
 */
#include "StorageCheck.h"

#include "ChangeCheck.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <sqlite3.h>

namespace {

// The first column of each row of a query; fails with the problem when it cannot run.
platform::Outcome<QStringList> query(const QString& database, const QString& sql) {
    using Rows = platform::Outcome<QStringList>;
    sqlite3* db = nullptr;
    QStringList rows;
    // Read-write but without the create flag, so a missing database is a failure rather than a
    // new, empty file.
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString problem =
            QStringLiteral("%1 cannot be opened: %2").arg(database, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return Rows::failure(problem);
    }
    sqlite3_stmt* stmt = nullptr;
    // `step` carries the result of the prepare into the loop: SQLITE_OK leads to the first step,
    // while an error skips the loop and stays in `step`. Only SQLITE_DONE therefore counts as
    // success, and an error halfway through the rows is not taken for their end.
    int step = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
    while (step == SQLITE_OK || step == SQLITE_ROW) {
        step = sqlite3_step(stmt);
        if (step == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    // The message is fetched before the statement and the connection are closed, as it belongs to
    // the connection.
    const QString problem =
        step == SQLITE_DONE
            ? QString()
            : QStringLiteral("%1: %2 failed: %3").arg(database, sql, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (step != SQLITE_DONE)
        return Rows::failure(problem);
    return rows;
}

} // namespace

platform::Done checkAfterKill(const QString& app, const QString& package, const QString& storage,
                              const ConfirmedData& confirmed) {
    QProcess process;
    process.start(app, {"--script", "-", "--network", "none", "--now", "2012-04-16T09:30:00", "--storage",
                        storage, "--package", package});
    process.write("settle\nstate\nkey back\n");
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return platform::Done::failure(QStringLiteral("the app did not end after the kill"));
    }
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    QJsonObject state;
    bool exited = false;
    // A line that is not JSON parses to an empty object and is passed over. The last object with
    // "counts" is kept as the state; if there was none, the state stays empty and the check for
    // the main menu fails.
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.contains("counts"))
            state = object;
        exited = exited || object.value("event").toString() == QLatin1String("exit");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !exited)
        return platform::Done::failure(
            QStringLiteral("the app did not end cleanly on its main menu after the kill: %1").arg(errors));
    if (state.value("screenID").toString() != QLatin1String("main"))
        return platform::Done::failure(
            QStringLiteral("the app did not reach its main menu after the kill: %1").arg(errors));
    for (const QString& line : errors.split('\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("quillon-guide: ")))
            return platform::Done::failure(QStringLiteral("a warning after the kill: %1").arg(line));
    }
    for (const QString database : {"sessions.db", "speakers.db"}) {
        const auto result = query(storage + '/' + database, QStringLiteral("PRAGMA integrity_check"));
        if (!result)
            return platform::Done::failure(result.problem());
        if (result->value(0) != QLatin1String("ok"))
            return platform::Done::failure(
                QStringLiteral("%1 fails its integrity check: %2").arg(database, result->join("; ")));
    }
    // Comes after the integrity checks because changeRecordsProblem takes a query that cannot run
    // for one without rows, so damage would be reported there as records that do not match.
    if (platform::Done changes = changeRecordsProblem(package + "/sessions.db", storage + "/sessions.db");
        !changes)
        return changes;
    // The second half finds favourites whose session an update removed: their star is read from
    // the JSON in the record of the cancellation.
    const auto favourites = query(
        storage + "/sessions.db",
        QStringLiteral(
            "SELECT sessionID FROM sessions WHERE favorite = 1 UNION SELECT sessionID FROM "
            "programme_changes WHERE kind = 'cancelled' AND json_extract(lastKnown, '$.favorite') = 1"));
    if (!favourites)
        return platform::Done::failure(favourites.problem());
    // Only losses count. A favourite beyond the confirmed ones passes, since the kill may have
    // come after its saving but before it was confirmed.
    for (const int session : confirmed.favourites) {
        if (!favourites->contains(QString::number(session)))
            return platform::Done::failure(
                QStringLiteral("the confirmed favourite %1 was lost").arg(session));
    }
    // A missing attendeeID reads as 0, so a confirmed 57 is then reported as lost. Without a
    // confirmed number nothing is compared.
    if (confirmed.badge && state.value("attendeeID").toDouble() != *confirmed.badge)
        return platform::Done::failure(QStringLiteral("the confirmed badge number %1 was lost (now %2)")
                                           .arg(*confirmed.badge)
                                           .arg(state.value("attendeeID").toVariant().toString()));
    return {};
}
