/*
 * Works out which change records there ought to be by comparing the package's sessions with those
 * in storage, and holds that set against the records found. Both sides are sets of strings such as
 * "12 room", a session's key and a kind, so a missing and a surplus record show up as set
 * differences. Only when the sets agree is the content of the records compared with the sessions
 * as they are now.
 */
#include "ChangeCheck.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <sqlite3.h>

namespace {

// Every row of a query, each column as text (NULL empty); nothing when it cannot run.
std::optional<QList<QStringList>> rows(const QString& database, const char* sql) {
    sqlite3* db = nullptr;
    // Stays without a value when the database cannot be opened or the query prepared; a query that
    // runs and finds nothing gives an empty list instead.
    std::optional<QList<QStringList>> out;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            out.emplace();
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                QStringList row;
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    row << (text ? QString::fromUtf8(text) : QString());
                }
                out->append(row);
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

// Sessions by key (breaks, which share the key 0, aside): day, time, room, title, then what
// makes their details.
QHash<QString, QStringList> sessions(const QString& database) {
    // Without the key, the columns are numbered 0 day, 1 time, 2 room, 3 title, 4 details, 5
    // speaker, 6 speakerID, 7 speakerCount, 8 trackName. The comparisons below go by these
    // numbers, so the order of the SELECT must not change alone.
    QHash<QString, QStringList> out;
    for (const QStringList& row :
         rows(database,
              "SELECT sessionID, day, time, room, title, details, speaker, speakerID, speakerCount, "
              "trackName FROM sessions WHERE sessionID <> 0")
             .value_or(QList<QStringList>()))
        out.insert(row.first(), row.mid(1));
    return out;
}

} // namespace

platform::Done changeRecordsProblem(const QString& packageDatabase, const QString& storageDatabase) {
    const QHash<QString, QStringList> shipped = sessions(packageDatabase);
    const QHash<QString, QStringList> now = sessions(storageDatabase);
    // What the records tell, each session and kind with where its latest record says it is now.
    QHash<QString, QStringList> recorded;
    // Rows come in the order of changeID and insert() replaces, so the last record of a session
    // and kind wins. The value is day, time, room and title, the same order as the first four
    // columns of sessions().
    for (const QStringList& r :
         rows(storageDatabase,
              "SELECT sessionID, kind, newDay, newTime, newRoom, newTitle FROM programme_changes "
              "WHERE sessionID <> 0 ORDER BY changeID")
             .value_or(QList<QStringList>()))
        recorded.insert(r.at(0) + ' ' + r.at(1), r.mid(2));
    QSet<QString> expected;
    for (auto it = shipped.cbegin(); it != shipped.cend(); ++it) {
        const QString& id = it.key();
        // A session that is gone counts as cancelled and nothing else, as there is no row left to
        // compare.
        if (!now.contains(id)) {
            expected << id + " cancelled";
            continue;
        }
        const QStringList& before = it.value();
        const QStringList& after = now.value(id);
        const auto differs = [&](std::initializer_list<int> columns) {
            return std::any_of(columns.begin(), columns.end(),
                               [&](int c) { return before.at(c) != after.at(c); });
        };
        if (differs({0, 1}))
            expected << id + " time";
        if (differs({2}))
            expected << id + " room";
        if (differs({3}))
            expected << id + " title";
        if (differs({4, 5, 6, 7, 8}))
            expected << id + " details";
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!shipped.contains(it.key()))
            expected << it.key() + " new";
    }
    const QStringList kinds = recorded.keys();
    const QSet<QString> told(kinds.cbegin(), kinds.cend());
    if (told != expected) {
        // Sets have no fixed order; sorting keeps the message the same from run to run.
        QStringList missing = (expected - told).values();
        QStringList beyond = (told - expected).values();
        missing.sort();
        beyond.sort();
        return platform::Done::failure(
            QStringLiteral("the change records do not match what was applied (not recorded: %1; recorded "
                           "beyond it: %2)")
                .arg(missing.join(", "), beyond.join(", ")));
    }
    for (const QString& change : expected) {
        const QString id = change.section(' ', 0, 0);
        if (change.endsWith(" cancelled"))
            continue;
        // All four values must match for every kind, not just the one that changed: if session 12
        // got a new time and later a new room, its "12 time" record must carry the new room too.
        // Cancelled sessions are passed over above because they have no present place.
        if (recorded.value(change) != now.value(id).mid(0, 4))
            return platform::Done::failure(
                QStringLiteral("the change record %1 does not tell where the session is now").arg(change));
    }
    return {};
}
