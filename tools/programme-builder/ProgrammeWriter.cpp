/*
 * Turns each array of a programme into its own SQLite file. writeProgramme calls writeTable for
 * the speakers and, if that succeeds, for the sessions, passing in the schema, column list and
 * sort order. writeTable builds the database under a temporary name: rows pass through bindValue
 * into a staging table, are copied in sorted order into the real one, and the finished file then
 * takes the final name.
 */
#include "ProgrammeWriter.h"

#include <QFile>
#include <QJsonObject>
#include <sqlite3.h>

namespace {

const char* const kSpeakersSchema =
    "CREATE TABLE speakers (speaker_id INTEGER NOT NULL, speaker_firstname TEXT, speaker_lastname TEXT, "
    "speaker_company TEXT, speaker_title TEXT, speaker_photo TEXT, speaker_bio TEXT);"
    "CREATE UNIQUE INDEX speakers_by_id ON speakers (speaker_id);"
    "CREATE INDEX speakers_by_name ON speakers (speaker_firstname, speaker_lastname);";

const char* const kSessionsSchema =
    "CREATE TABLE sessions (sessionID INTEGER NOT NULL, time TEXT, day TEXT, timestamp TEXT, title TEXT, "
    "speaker TEXT, speakerID TEXT, speakerCount INTEGER, details TEXT, room TEXT, trackName TEXT, "
    "displayOrder INTEGER, hasChild TEXT, favorite INTEGER, externalURL TEXT, endPos INTEGER);"
    "CREATE INDEX sessions_by_id ON sessions (sessionID);"
    "CREATE INDEX sessions_by_day ON sessions (day, timestamp, room);";

// These names serve both as JSON keys and as the insert's columns, so they must match the schema;
// their order need not, since the insert names its columns.
const char* const kSpeakerColumns[] = {"speaker_id",      "speaker_firstname", "speaker_lastname",
                                       "speaker_company", "speaker_title",     "speaker_photo",
                                       "speaker_bio"};
const char* const kSessionColumns[] = {
    "sessionID", "time", "day",       "timestamp",    "title",    "speaker",  "speakerID",   "speakerCount",
    "details",   "room", "trackName", "displayOrder", "hasChild", "favorite", "externalURL", "endPos"};

// A key missing from the row arrives as an undefined value and, like null, arrays and objects,
// ends in the last branch as NULL.
void bindValue(sqlite3_stmt* stmt, int index, const QJsonValue& value) {
    if (value.isDouble()) {
        const double d = value.toDouble();
        // A whole number is bound as an integer: 105 then becomes '105' in a TEXT column such as
        // room, where a double would become '105.0'.
        if (d == static_cast<double>(static_cast<sqlite3_int64>(d)))
            sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(d));
        else
            sqlite3_bind_double(stmt, index, d);
    } else if (value.isString()) {
        const QByteArray utf8 = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is gone when this block ends,
        // before the statement runs.
        sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    } else if (value.isBool()) {
        sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
    } else {
        sqlite3_bind_null(stmt, index);
    }
}

// The rows go in staged and then in the order of the app's load query, so that the load reads
// the table front to back instead of hopping across it.
template <std::size_t N>
platform::Done writeTable(const QString& path, const char* schema, const char* table,
                          const char* const (&columns)[N], const char* loadOrder, const QJsonArray& rows) {
    const QString part = path + ".part";
    // A file left by an interrupted run could still hold the table, and CREATE TABLE would then
    // fail.
    QFile::remove(part);
    sqlite3* db = nullptr;
    if (sqlite3_open(part.toUtf8().constData(), &db) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it has to be closed
        // too.
        sqlite3_close(db);
        return platform::Done::failure(QStringLiteral("cannot create %1").arg(part));
    }
    QString problem;
    // Keeps only the first error, since later calls may fail just because of it. The message is
    // read at once because the next call on the connection can overwrite it.
    auto check = [&](int rc) {
        if (rc != SQLITE_OK && rc != SQLITE_DONE && problem.isEmpty())
            problem = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
        return problem.isEmpty();
    };
    check(sqlite3_exec(db, schema, nullptr, nullptr, nullptr));
    // The staging table takes the columns' declared types, so values convert as they would
    // going straight in.
    check(sqlite3_exec(
        db, QStringLiteral("CREATE TEMP TABLE staged AS SELECT * FROM %1 WHERE 0").arg(table).toUtf8(),
        nullptr, nullptr, nullptr));
    QString sql = QStringLiteral("INSERT INTO temp.staged (");
    QString marks;
    for (std::size_t i = 0; i < N; ++i) {
        sql += (i ? ", " : "") + QString::fromLatin1(columns[i]);
        marks += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr));
    for (const auto& row : rows) {
        if (!problem.isEmpty())
            break;
        const QJsonObject o = row.toObject();
        for (std::size_t i = 0; i < N; ++i)
            bindValue(stmt, static_cast<int>(i) + 1, o.value(QLatin1String(columns[i])));
        check(sqlite3_step(stmt));
        // Reset readies the statement for the next row; old bindings need no clearing, as all N
        // are bound anew.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    // CREATE TABLE AS copies no constraints, so a missing or repeated speaker_id first shows as an
    // error in this copy. SELECT * lines up because staged has the real table's column order.
    if (problem.isEmpty())
        check(sqlite3_exec(db,
                           QStringLiteral("INSERT INTO %1 SELECT * FROM temp.staged ORDER BY %2")
                               .arg(table, loadOrder)
                               .toUtf8(),
                           nullptr, nullptr, nullptr));
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    // The app runs its copies with a write-ahead log: shipped in that mode, a copy is ready at
    // its first opening instead of being converted, with the file synced, on the first run.
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr));
    // Closing the last connection folds the log into the main file, so the rename below has a
    // single file to move. It also has to come before the removal, as some platforms refuse to
    // delete an open file.
    sqlite3_close(db);
    if (!problem.isEmpty()) {
        QFile::remove(part);
        return platform::Done::failure(problem);
    }
    // QFile::rename does not overwrite, so the older file has to go first.
    QFile::remove(path);
    if (!QFile::rename(part, path))
        return platform::Done::failure(QStringLiteral("cannot replace %1").arg(path));
    return {};
}

} // namespace

platform::Done writeProgramme(const Programme& programme, const QString& outputDir) {
    platform::Done speakers =
        writeTable(outputDir + "/speakers.db", kSpeakersSchema, "speakers", kSpeakerColumns,
                   "speaker_firstname, speaker_lastname", programme.speakers);
    if (!speakers)
        return speakers;
    return writeTable(outputDir + "/sessions.db", kSessionsSchema, "sessions", kSessionColumns,
                      "day, timestamp, room", programme.sessions);
}
