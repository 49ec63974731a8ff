#include "ChangeRecords.h"

#include "sql/SqlConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <iterator>
#include <utility>

using platform::SqlError;
using platform::SqlResult;
using platform::SqlStatement;
using platform::SqlValue;

namespace {

// The place columns take the values as the sessions table holds them (no type, so no
// conversion), and no column has a constraint that a session's values could fail: a record
// never keeps the updater's statement from being applied.
const QString kColumns = QStringLiteral(
    "changeID INTEGER PRIMARY KEY, updateNumber INTEGER NOT NULL, sessionID, kind TEXT NOT NULL, "
    "oldDay, oldTime, oldRoom, oldTitle, newDay, newTime, newRoom, newTitle, lastKnown TEXT, "
    "seen INTEGER NOT NULL DEFAULT 0");
const QString kColumnNames = QStringLiteral(
    "changeID, updateNumber, sessionID, kind, oldDay, oldTime, oldRoom, oldTitle, newDay, newTime, "
    "newRoom, newTitle, lastKnown, seen");

// A row of the baseline table while the file holds a programme no start has shown, with updates
// applied to it or not: made as the first update prepares on a file without records (which only
// one installed from the package lacks), and gone once a load has read the records.
const QString kMakeRecords =
    QStringLiteral("CREATE TABLE IF NOT EXISTS programme_changes (%1)").arg(kColumns);
const QString kMakeBaseline =
    QStringLiteral("CREATE TABLE IF NOT EXISTS programme_change_baseline (pending INTEGER NOT NULL)");
const QString kBaselinePending = QStringLiteral(
    "INSERT INTO programme_change_baseline SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM sqlite_master WHERE type "
    "= "
    "'table' AND name = 'programme_changes') AND NOT EXISTS (SELECT 1 FROM programme_change_baseline)");

// The records' table as the triggers write it, and the sessions' columns they read: a trigger
// that names a column its tables lack would keep every statement on the sessions from running,
// the star's among them. A table of that name with other columns is none of the app's, and no
// trigger is made to write into it.
QString checkColumns() {
    QStringList columns;
    for (const QString& c : kColumnNames.split(QStringLiteral(", ")))
        columns << QStringLiteral("c.") + c;
    for (const QString& c : lastKnownColumns())
        columns << QStringLiteral("s.") + c;
    return QStringLiteral("SELECT %1 FROM programme_changes AS c, sessions AS s LIMIT 0")
        .arg(columns.join(", "));
}

// One record a kind of change, written by the statement that makes the change: only while an
// update is under way (the one row of programme_update holds its number, and whether its records
// are news).
QString placeInsert(const QString& kind, const QString& when) {
    return QStringLiteral(
               "CREATE TEMP TRIGGER IF NOT EXISTS programme_change_%1 AFTER UPDATE ON main.sessions WHEN %2 "
               "BEGIN INSERT INTO programme_changes (updateNumber, sessionID, kind, oldDay, oldTime, "
               "oldRoom, "
               "oldTitle, newDay, newTime, newRoom, newTitle, seen) SELECT number, NEW.sessionID, '%1', "
               "OLD.day, OLD.time, OLD.room, OLD.title, NEW.day, NEW.time, NEW.room, NEW.title, seen FROM "
               "programme_update; END")
        .arg(kind, when);
}

// A cancelled session's whole record as it last stood (JSON cannot hold a blob, which no
// session's column holds: it would be no value).
QString lastKnownObject() {
    QStringList members;
    for (const QString& column : lastKnownColumns())
        members << QStringLiteral("'%1', CASE WHEN typeof(OLD.%1) = 'blob' THEN NULL ELSE OLD.%1 END")
                       .arg(column);
    return QStringLiteral("json_object(%1)").arg(members.join(QStringLiteral(", ")));
}

QStringList triggers() {
    return {
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS programme_update (number INTEGER NOT NULL, seen "
                       "INTEGER NOT NULL)"),
        QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS programme_change_new AFTER INSERT ON main.sessions "
                       "BEGIN INSERT INTO programme_changes (updateNumber, sessionID, kind, newDay, newTime, "
                       "newRoom, newTitle, seen) SELECT number, NEW.sessionID, 'new', NEW.day, NEW.time, "
                       "NEW.room, NEW.title, seen FROM programme_update; END"),
        placeInsert(QStringLiteral("time"),
                    QStringLiteral("OLD.day IS NOT NEW.day OR OLD.time IS NOT NEW.time")),
        placeInsert(QStringLiteral("room"), QStringLiteral("OLD.room IS NOT NEW.room")),
        placeInsert(QStringLiteral("title"), QStringLiteral("OLD.title IS NOT NEW.title")),
        placeInsert(QStringLiteral("details"),
                    QStringLiteral("OLD.details IS NOT NEW.details OR OLD.speaker IS NOT NEW.speaker OR "
                                   "OLD.speakerID IS NOT NEW.speakerID OR OLD.speakerCount IS NOT "
                                   "NEW.speakerCount OR OLD.trackName IS NOT NEW.trackName")),
        QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS programme_change_cancelled AFTER DELETE ON "
                       "main.sessions BEGIN INSERT INTO programme_changes (updateNumber, sessionID, kind, "
                       "oldDay, oldTime, oldRoom, oldTitle, lastKnown, seen) SELECT number, OLD.sessionID, "
                       "'cancelled', OLD.day, OLD.time, OLD.room, OLD.title, %1, seen FROM programme_update; "
                       "END")
            .arg(lastKnownObject()),
    };
}

// With a condition, so that an empty table is not emptied again: SQLite writes a table it
// empties whole, and this runs at every start.
const QString kStarCancelled = QStringLiteral("UPDATE programme_changes SET lastKnown = json_set(lastKnown, "
                                              "'$.favorite', 1) WHERE kind = 'cancelled' AND "
                                              "json_valid(lastKnown) AND json_extract(lastKnown, "
                                              "'$.sessionID') IN (SELECT value FROM json_each(:ids))");
const QString kEndBaseline =
    QStringLiteral("DELETE FROM programme_change_baseline WHERE pending IS NOT NULL");
const QString kSelect =
    QStringLiteral(
        "SELECT %1 FROM programme_changes WHERE seen IS NOT 1 OR kind = 'cancelled' OR updateNumber = "
        "(SELECT max(updateNumber) FROM programme_changes) ORDER BY changeID")
        .arg(kColumnNames);
const QString kMakeSetAside =
    QStringLiteral("CREATE TABLE IF NOT EXISTS programme_changes_set_aside (%1)").arg(kColumns);
const QString kCopyAside = QStringLiteral(
    "INSERT OR REPLACE INTO programme_changes_set_aside SELECT * FROM programme_changes WHERE changeID IN "
    "(SELECT value FROM json_each(:ids))");
const QString kRemoveAside =
    QStringLiteral("DELETE FROM programme_changes WHERE changeID IN (SELECT value FROM json_each(:ids))");
const QString kMarkSeen = QStringLiteral(
    "UPDATE programme_changes SET seen = :seen WHERE changeID IN (SELECT value FROM json_each(:ids))");
constexpr int kOpened = 2;
constexpr int kListed = 1;

QString describe(const SqlError& error) {
    return error.details.isEmpty() ? error.message
                                   : error.message + QStringLiteral(" (") + error.details + ')';
}

SqlValue idList(const QList<qint64>& ids) {
    QJsonArray array;
    for (const qint64 id : ids)
        array.append(id);
    return SqlValue::fromText(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

} // namespace

// The update's number follows the highest recorded (whole numbers only: a damaged one counts as
// none), and its records are news unless the file is still in its baseline.
const QString ChangeRecords::kBeginUpdate = QStringLiteral(
    "INSERT OR REPLACE INTO programme_update (rowid, number, seen) SELECT 1, coalesce((SELECT max(CASE WHEN "
    "typeof(updateNumber) = 'integer' THEN updateNumber END) FROM programme_changes), 0) + 1, EXISTS "
    "(SELECT 1 FROM programme_change_baseline)");
const QString ChangeRecords::kEndUpdate = QStringLiteral("DELETE FROM programme_update");

ChangeRecords::ChangeRecords(platform::SqlConnection& sessions, std::function<void(const QString&)> log)
    : m_sessions(sessions)
    , m_log(std::move(log)) {}

void ChangeRecords::fail(const QString& what, const SqlError& error) {
    m_log(QStringLiteral("%1: %2").arg(what, describe(error)));
}

void ChangeRecords::prepare() {
    m_triggers = Triggers::Making;
    // A failure to make a table shows in the check of its columns, which says why.
    for (const QString& text : {kMakeBaseline, kBaselinePending, kMakeRecords})
        m_sessions.execute(text);
    SqlStatement* check = m_sessions.execute(checkColumns());
    QObject::connect(check, &SqlStatement::result, check, [this](const SqlResult&) { createTriggers(); });
    QObject::connect(check, &SqlStatement::failed, check, [this](const SqlError& e) {
        fail(QStringLiteral("the programme's changes are not recorded this run"), e);
        ready();
    });
}

void ChangeRecords::whenReady(std::function<void()> then) {
    if (!m_writable || m_triggers == Triggers::Made) {
        then();
        return;
    }
    m_waiting.append(std::move(then));
    if (m_triggers == Triggers::None)
        prepare();
}

void ChangeRecords::ready() {
    m_triggers = Triggers::Made;
    for (const std::function<void()>& then : std::exchange(m_waiting, {}))
        then();
}

void ChangeRecords::starCancelled(const SqlValue& ids, const std::function<void()>& then) {
    if (!m_writable) {
        then();
        return;
    }
    m_sessions.execute(kMakeRecords);
    SqlStatement* star = m_sessions.execute(kStarCancelled, {{":ids", ids}});
    QObject::connect(star, &SqlStatement::result, star, [then](const SqlResult&) { then(); });
    QObject::connect(star, &SqlStatement::failed, star, [this, then](const SqlError& e) {
        fail(QStringLiteral("the cancelled favourites of the damaged programme are not starred again"), e);
        then();
    });
}

void ChangeRecords::createTriggers() {
    const QStringList statements = triggers();
    for (qsizetype i = 0; i < statements.size(); ++i) {
        SqlStatement* stmt = m_sessions.execute(statements.at(i));
        const bool last = i + 1 == statements.size();
        QObject::connect(stmt, &SqlStatement::result, stmt, [this, last](const SqlResult&) {
            if (last)
                ready();
        });
        QObject::connect(stmt, &SqlStatement::failed, stmt, [this, last](const SqlError& e) {
            fail(QStringLiteral("a kind of the programme's changes is not recorded this run"), e);
            if (last)
                ready();
        });
    }
}

void ChangeRecords::load(const std::function<void()>& loaded) {
    if (m_writable) {
        // The file is shown from now on: with the records' table, a later first update is news.
        for (const QString& text : {kMakeRecords, kMakeBaseline})
            m_sessions.execute(text);
        SqlStatement* end = m_sessions.execute(kEndBaseline);
        QObject::connect(end, &SqlStatement::failed, end, [this](const SqlError& e) {
            fail(QStringLiteral("the programme's changes stay unannounced"), e);
        });
    }
    SqlStatement* select = m_sessions.execute(kSelect);
    QObject::connect(select, &SqlStatement::result, select, [this, loaded](const SqlResult& result) {
        QList<qint64> damaged;
        for (const platform::SqlRow& row : result.rows) {
            platform::Outcome<ProgrammeChange> change = changeFromRow(row);
            if (!change) {
                damaged << row.value(QStringLiteral("changeID")).integer;
                continue;
            }
            m_lastUpdate = std::max(m_lastUpdate, change->updateNumber);
            m_records.append(std::move(change).value());
        }
        if (!damaged.isEmpty())
            setAside(damaged);
        loaded();
    });
    QObject::connect(select, &SqlStatement::failed, select, [this, loaded](const SqlError& e) {
        fail(QStringLiteral("the programme's changes are not read"), e);
        loaded();
    });
}

void ChangeRecords::setAside(const QList<qint64>& damaged) {
    m_log(QStringLiteral("%1 of the programme's change records cannot be read and are set aside in "
                         "programme_changes_set_aside")
              .arg(damaged.size()));
    if (!m_writable)
        return;
    m_sessions.execute(kMakeSetAside);
    SqlStatement* copy = m_sessions.execute(kCopyAside, {{":ids", idList(damaged)}});
    // Removed only once kept aside: a stop in between leaves the record where the next start
    // sets it aside again.
    QObject::connect(copy, &SqlStatement::result, copy, [this, damaged](const SqlResult&) {
        SqlStatement* remove = m_sessions.execute(kRemoveAside, {{":ids", idList(damaged)}});
        QObject::connect(remove, &SqlStatement::failed, remove, [this](const SqlError& e) {
            fail(QStringLiteral("the unreadable change records stay where they are"), e);
        });
    });
    QObject::connect(copy, &SqlStatement::failed, copy, [this](const SqlError& e) {
        fail(QStringLiteral("the unreadable change records stay where they are"), e);
    });
}

QList<ChangeEntry> ChangeRecords::unseen() const {
    QList<ProgrammeChange> unseen;
    std::copy_if(m_records.cbegin(), m_records.cend(), std::back_inserter(unseen),
                 [](const ProgrammeChange& r) { return !r.listed; });
    return summariseChanges(unseen);
}

bool ChangeRecords::changedUnopened(std::uint32_t sessionID) const {
    return std::any_of(m_records.cbegin(), m_records.cend(),
                       [sessionID](const ProgrammeChange& r) { return r.sessionID == sessionID && !r.seen; });
}

QList<ChangeEntry> ChangeRecords::toTell() const {
    // A record seen before the last update is where the attendee's knowledge of its session
    // stands: what came before it is not told again.
    QList<ProgrammeChange> told;
    std::copy_if(m_records.cbegin(), m_records.cend(), std::back_inserter(told),
                 [this](const ProgrammeChange& r) {
                     const bool starredCancelled =
                         r.kind == ChangeKind::Cancelled && r.lastKnown && r.lastKnown->favorite;
                     return !r.listed || r.updateNumber == m_lastUpdate || starredCancelled;
                 });
    return summariseChanges(told);
}

void ChangeRecords::markSeen(std::uint32_t sessionID) {
    QList<qint64> ids;
    for (ProgrammeChange& record : m_records) {
        if (record.sessionID == sessionID && !record.seen) {
            record.seen = true;
            ids << record.changeID;
        }
    }
    markInFile(ids, kOpened);
}

void ChangeRecords::markAllSeen() {
    QList<qint64> ids;
    for (ProgrammeChange& record : m_records) {
        if (!record.listed) {
            record.seen = true;
            record.listed = true;
            ids << record.changeID;
        }
    }
    markInFile(ids, kListed);
}

void ChangeRecords::markInFile(const QList<qint64>& ids, int seen) {
    if (ids.isEmpty())
        return;
    SqlStatement* mark =
        m_sessions.execute(kMarkSeen, {{":seen", SqlValue::fromInteger(seen)}, {":ids", idList(ids)}});
    QObject::connect(mark, &SqlStatement::failed, mark, [this](const SqlError& e) {
        fail(QStringLiteral("the changes seen are not saved"), e);
    });
}
