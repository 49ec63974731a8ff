#include "sql/SqlWorker.h"

#include "sql/RepeatedTexts.h"
#include "sql/RowPipeline.h"

#include <QFileInfo>
#include <QUrl>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace platform {

namespace {

constexpr qsizetype kCachedStatements = 32;

// Leaves a cached statement reset after its run, so that it holds no read transaction open.
struct StatementGuard {
    sqlite3_stmt* stmt = nullptr;
    ~StatementGuard() {
        if (stmt) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    }
};

SqlValue readColumn(sqlite3_stmt* stmt, int i, RepeatedTexts& texts) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return SqlValue::fromInteger(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return SqlValue::fromReal(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return SqlValue::fromText(texts.text(utf8, sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_BLOB: {
        SqlValue v;
        v.type = SqlValue::Type::Blob;
        v.blob =
            QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
        return v;
    }
    default:
        return SqlValue::null();
    }
}

int bind(sqlite3_stmt* stmt, int index, const SqlValue& value) {
    switch (value.type) {
    case SqlValue::Type::Integer:
        return sqlite3_bind_int64(stmt, index, value.integer);
    case SqlValue::Type::Real:
        return sqlite3_bind_double(stmt, index, value.real);
    case SqlValue::Type::Text: {
        const QByteArray utf8 = value.text.toUtf8();
        return sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()),
                                 SQLITE_TRANSIENT);
    }
    case SqlValue::Type::Blob:
        return sqlite3_bind_blob(stmt, index, value.blob.constData(), static_cast<int>(value.blob.size()),
                                 SQLITE_TRANSIENT);
    case SqlValue::Type::Null:
        break;
    }
    return sqlite3_bind_null(stmt, index);
}

} // namespace

SqlWorker::~SqlWorker() {
    close();
}

void SqlWorker::clearCache() {
    for (sqlite3_stmt* stmt : std::as_const(m_cache))
        sqlite3_finalize(stmt);
    m_cache.clear();
}

sqlite3_stmt* SqlWorker::prepared(const QByteArray& sql) {
    if (sqlite3_stmt* cached = m_cache.value(sql))
        return cached;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    if (m_cache.size() >= kCachedStatements)
        clearCache();
    m_cache.insert(sql, stmt);
    return stmt;
}

SqlError SqlWorker::lastError(const QString& context) const {
    SqlError e;
    e.code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_MISUSE;
    e.message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database is not open");
    e.details = context;
    return e;
}

bool SqlWorker::open(const QString& path, SqlError& error, QString& readOnlyReason) {
    close();
    if (openReadWrite(path, error))
        return true;
    // A file that is whole but cannot be written to (a full disk, where the write-ahead log
    // and its index cannot grow) is still read: the programme stays on screen, and every
    // write fails on its own. When even that fails, the first failure is the one to tell.
    QString reason = error.message;
    if (m_openSystemError != 0)
        reason += QStringLiteral(": ") + qt_error_string(m_openSystemError);
    SqlError readError;
    if (!openReadOnly(path, readError))
        return false;
    readOnlyReason = reason;
    return true;
}

void SqlWorker::close() {
    clearCache();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool SqlWorker::openReadWrite(const QString& path, SqlError& error) {
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return failOpen(path, error);
    sqlite3_busy_timeout(m_db, 2000);
    // Each statement commits on its own: the write-ahead log makes that commit cheap, and
    // synchronous=NORMAL keeps the file whole through a crash of the app or the device (a
    // device crash may lose only the latest commits).
    sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    return readSchema(path, error);
}

bool SqlWorker::openReadOnly(const QString& path, SqlError& error) {
    // Reads without growing the log or its index: with commits in the log (a run that ended
    // in a crash), SQLite reads the log into memory itself and only reads the index; with an
    // empty or absent log, the file alone is the whole database and is read as it stands.
    const QString walPath = path + QStringLiteral("-wal");
    const bool logEmpty = QFileInfo(walPath).size() == 0;
    QUrl uri = QUrl::fromLocalFile(path);
    uri.setQuery(logEmpty ? QStringLiteral("immutable=1") : QStringLiteral("readonly_shm=1"));
    const int rc = sqlite3_open_v2(uri.toEncoded().constData(), &m_db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return failOpen(path, error);
    return readSchema(path, error);
}

bool SqlWorker::readSchema(const QString& path, SqlError& error) {
    // Opening is lazy in SQLite; read the schema now so that a file that is no database fails
    // here rather than at its first query.
    if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failOpen(path, error);
    return true;
}

bool SqlWorker::failOpen(const QString& path, SqlError& error) {
    error = lastError(QStringLiteral("opening %1").arg(path));
    m_openSystemError = m_db ? sqlite3_system_errno(m_db) : 0;
    close();
    return false;
}

bool SqlWorker::run(const QString& text, const SqlParams& params, const SqlRowSink& sink, SqlResult& result,
                    SqlError& error) {
    if (!m_db) {
        error = lastError(text);
        return false;
    }
    StatementGuard guard{prepared(text.toUtf8())};
    if (!guard.stmt) {
        error = lastError(text);
        return false;
    }
    for (const auto& [name, value] : params) {
        const QByteArray key = (name.startsWith(':') ? name : ':' + name).toUtf8();
        const int index = sqlite3_bind_parameter_index(guard.stmt, key.constData());
        if (index == 0) {
            error = {QStringLiteral("unknown parameter %1").arg(QString::fromUtf8(key)), text, SQLITE_RANGE};
            return false;
        }
        if (bind(guard.stmt, index, value) != SQLITE_OK) {
            error = lastError(text);
            return false;
        }
    }
    const int columns = sqlite3_column_count(guard.stmt);
    auto names = std::make_shared<SqlColumns>();
    for (int i = 0; i < columns; ++i) {
        names->names << QString::fromUtf8(sqlite3_column_name(guard.stmt, i));
        names->index.insert(names->names.last(), i);
    }
    const std::shared_ptr<const SqlColumns> shared = std::move(names);
    // Whole rows share their repeated texts here; a sink's rows share them in its pipeline.
    std::vector<RepeatedTexts> texts(sink ? 0 : static_cast<std::size_t>(columns));
    std::optional<RowPipeline> toSink;
    if (sink)
        toSink.emplace(*shared, sink);
    for (;;) {
        const int rc = sqlite3_step(guard.stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            error = lastError(text);
            return false;
        }
        if (toSink) {
            toSink->add(guard.stmt);
            continue;
        }
        QList<SqlValue> values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i)
            values.append(readColumn(guard.stmt, i, texts[static_cast<std::size_t>(i)]));
        result.rows.append(SqlRow(shared, std::move(values)));
    }
    if (toSink)
        toSink->finish();
    result.rowsAffected = sqlite3_changes64(m_db);
    return true;
}

} // namespace platform
