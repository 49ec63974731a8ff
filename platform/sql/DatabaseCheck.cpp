#include "sql/DatabaseCheck.h"

#include "sql/SqlWorker.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace platform {

namespace {

// The codes by which SQLite says that what a file holds is damaged, rather than that it cannot
// get at the file.
bool damaged(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

QString oneLine(QString text) {
    return text.replace('\n', QStringLiteral("; "));
}

// A file opened for reading only: SQLite never writes it, nor checkpoints or removes its log.
class ReadOnlyDatabase {
public:
    explicit ReadOnlyDatabase(const QString& path) {
        m_code = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
    }
    ~ReadOnlyDatabase() { sqlite3_close_v2(m_db); }
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

    bool opened() const { return m_code == SQLITE_OK; }
    sqlite3* handle() const { return m_db; }
    int code() const { return m_db ? sqlite3_extended_errcode(m_db) : m_code; }
    QString message() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString(); }

private:
    sqlite3* m_db = nullptr;
    int m_code = SQLITE_OK;
};

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

Statement prepare(const ReadOnlyDatabase& db, const QString& text) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.handle(), text.toUtf8().constData(), -1, &stmt, nullptr);
    return {stmt, sqlite3_finalize};
}

QString quoted(QString identifier) {
    return '"' + identifier.replace('"', QStringLiteral("\"\"")) + '"';
}

QString quotedList(const QStringList& identifiers) {
    QStringList out;
    for (const QString& identifier : identifiers)
        out << quoted(identifier);
    return out.join(',');
}

// The first rowid from `from` on that SQLite can seek to, without reading the rows between;
// nothing when there is none, and an error when the way there is damaged.
struct Seek {
    bool failed = false;
    std::optional<qint64> rowid;
};

class TableReader {
public:
    TableReader(const ReadOnlyDatabase& db, const QString& table, const QStringList& columns)
        : m_scan(prepare(db, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ?1 ORDER BY rowid")
                                 .arg(quotedList(columns), quoted(table))))
        , m_seek(prepare(db, QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ?1 ORDER BY rowid LIMIT 1")
                                 .arg(quoted(table)))) {
        m_columns = std::make_shared<SqlColumns>();
        m_columns->names << QStringLiteral("rowid") << columns;
        for (int i = 0; i < m_columns->names.size(); ++i)
            m_columns->index.insert(m_columns->names.at(i), i);
    }

    ReadableRows read() {
        ReadableRows out;
        if (!m_scan || !m_seek)
            return out;
        out.whole = true;
        std::optional<qint64> from = std::numeric_limits<qint64>::min();
        // Each damaged stretch costs a few dozen seeks; a file damaged all through stops here.
        for (int stretch = 0; from && stretch < kMostStretches; ++stretch) {
            scan(*from, out.rows);
            if (!m_failed)
                return out;
            out.whole = false;
            // The row after the last one read cannot be; without one, the first cannot.
            from = nextReadable(m_kept ? std::max(*m_kept, *from) : *from);
        }
        return out;
    }

private:
    static constexpr int kMostStretches = 10000;

    // Reads rows from `from` on until the end or a damaged page.
    void scan(qint64 from, std::vector<SqlRow>& rows) {
        sqlite3_stmt* stmt = m_scan.get();
        sqlite3_reset(stmt);
        sqlite3_bind_int64(stmt, 1, from);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const qint64 rowid = sqlite3_column_int64(stmt, 0);
            // A damaged tree can lead back to rows already read.
            if (m_kept && rowid <= *m_kept)
                continue;
            QList<SqlValue> values;
            for (int i = 0; i < m_columns->names.size(); ++i)
                values.append(readColumn(stmt, i));
            m_kept = rowid;
            rows.emplace_back(m_columns, std::move(values));
        }
        m_failed = rc != SQLITE_DONE;
    }

    Seek seek(qint64 from) {
        sqlite3_stmt* stmt = m_seek.get();
        sqlite3_reset(stmt);
        sqlite3_bind_int64(stmt, 1, from);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            return {false, sqlite3_column_int64(stmt, 0)};
        return {rc != SQLITE_DONE, std::nullopt};
    }

    // The first rowid after `after` past the damaged stretch: steps that double until a seek
    // gets through, then halves back to where it first does.
    std::optional<qint64> nextReadable(qint64 after) {
        qint64 failedAt = after;
        qint64 step = 1;
        Seek found;
        for (;;) {
            if (after > std::numeric_limits<qint64>::max() - step)
                return std::nullopt;
            found = seek(after + step);
            if (!found.failed)
                break;
            failedAt = after + step;
            if (step > std::numeric_limits<qint64>::max() / 2)
                return std::nullopt;
            step *= 2;
        }
        qint64 passedAt = after + step;
        while (passedAt - failedAt > 1) {
            const qint64 middle = failedAt + (passedAt - failedAt) / 2;
            const Seek tried = seek(middle);
            if (tried.failed) {
                failedAt = middle;
            } else {
                passedAt = middle;
                found = tried;
            }
        }
        return found.rowid;
    }

    Statement m_scan;
    Statement m_seek;
    std::shared_ptr<SqlColumns> m_columns;
    bool m_failed = false;
    // The rowid of the last row read.
    std::optional<qint64> m_kept;
};

} // namespace

QString databaseDamage(const QString& path, const QString& table) {
    const ReadOnlyDatabase db(path);
    if (!db.opened())
        return damaged(db.code()) ? db.message() : QString();
    // The check reads every page once: mapped, and with a small cache of its own, in half the
    // time it takes through the usual cache.
    sqlite3_exec(db.handle(), "PRAGMA mmap_size = 268435456; PRAGMA cache_size = -64", nullptr, nullptr,
                 nullptr);
    const Statement schema =
        prepare(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    if (!schema)
        return damaged(db.code()) ? db.message() : QString();
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(schema.get(), 1, name.constData(), static_cast<int>(name.size()), SQLITE_STATIC);
    if (sqlite3_step(schema.get()) != SQLITE_ROW)
        return damaged(db.code()) ? db.message() : QString();
    if (sqlite3_column_int(schema.get(), 0) == 0)
        return QStringLiteral("it holds no table %1").arg(table);
    const Statement check = prepare(db, QStringLiteral("PRAGMA quick_check(1)"));
    if (!check || sqlite3_step(check.get()) != SQLITE_ROW)
        return damaged(db.code()) ? db.message() : QString();
    const QString verdict =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)));
    return verdict == QLatin1String("ok") ? QString() : oneLine(verdict);
}

ReadableRows readableRows(const QString& path, const QString& table, const QStringList& columns) {
    const ReadOnlyDatabase db(path);
    if (!db.opened())
        return {};
    // Reads a file cut short as far as it goes instead of refusing it whole.
    sqlite3_exec(db.handle(), "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    return TableReader(db, table, columns).read();
}

} // namespace platform
