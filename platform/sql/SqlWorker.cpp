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

// A text is bound as the UTF-8 kept in `texts`, which outlives the statement's run.
int bind(sqlite3_stmt* stmt, int index, const SqlValue& value, std::vector<QByteArray>& texts) {
    switch (value.type) {
    case SqlValue::Type::Integer:
        return sqlite3_bind_int64(stmt, index, value.integer);
    case SqlValue::Type::Real:
        return sqlite3_bind_double(stmt, index, value.real);
    case SqlValue::Type::Text: {
        const QByteArray& utf8 = texts.emplace_back(value.text.toUtf8());
        return sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_STATIC);
    }
    case SqlValue::Type::Blob:
        return sqlite3_bind_blob(stmt, index, value.blob.constData(), static_cast<int>(value.blob.size()),
                                 SQLITE_TRANSIENT);
    case SqlValue::Type::Null:
        break;
    }
    return sqlite3_bind_null(stmt, index);
}

// Calls the SqlTextFunction that is the user data of the SQL function.
void callTextFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const QByteArray result = (*static_cast<const SqlTextFunction*>(sqlite3_user_data(context)))(
        QByteArrayView(utf8, sqlite3_value_bytes(arguments[0])));
    sqlite3_result_text64(context, result.constData(), static_cast<sqlite3_uint64>(result.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

bool SqlError::fileDamaged() const {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

SqlValue readColumn(sqlite3_stmt* stmt, int i, RepeatedTexts* texts) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return SqlValue::fromInteger(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return SqlValue::fromReal(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        const int size = sqlite3_column_bytes(stmt, i);
        return SqlValue::fromText(texts ? texts->text(utf8, size) : QString::fromUtf8(utf8, size));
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

SqlWorker::~SqlWorker() {
    close();
}

void SqlWorker::clearCache() {
    for (const Prepared& prepared : std::as_const(m_cache))
        sqlite3_finalize(prepared.stmt);
    m_cache.clear();
}

SqlWorker::Prepared* SqlWorker::prepared(const QString& text) {
    if (const auto cached = m_cache.find(text); cached != m_cache.end())
        return &cached.value();
    const QByteArray sql = text.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    if (m_cache.size() >= kCachedStatements)
        clearCache();
    return &m_cache.insert(text, {stmt, {}, {}, {}}).value();
}

int SqlWorker::parameterIndex(Prepared& prepared, const QString& name) {
    if (const auto known = prepared.parameters.constFind(name); known != prepared.parameters.cend())
        return known.value();
    const QByteArray key = (name.startsWith(':') ? name : ':' + name).toUtf8();
    const int index = sqlite3_bind_parameter_index(prepared.stmt, key.constData());
    prepared.parameters.insert(name, index);
    return index;
}

std::shared_ptr<const SqlColumns> SqlWorker::columnsOf(Prepared& prepared) {
    // SQLite compiles a statement again when the schema changes, and "SELECT *" may then name
    // other columns: the names kept are checked against the statement's own, which costs no
    // allocation, and made afresh when they differ. Asked after the first step, which is where
    // that compiling happens.
    const int count = sqlite3_column_count(prepared.stmt);
    bool same = prepared.columns && prepared.columns->names.size() == count;
    for (int i = 0; same && i < count; ++i)
        same = prepared.utf8Names.at(i) == sqlite3_column_name(prepared.stmt, i);
    if (same)
        return prepared.columns;
    auto names = std::make_shared<SqlColumns>();
    prepared.utf8Names.clear();
    for (int i = 0; i < count; ++i) {
        prepared.utf8Names << QByteArray(sqlite3_column_name(prepared.stmt, i));
        names->names << QString::fromUtf8(prepared.utf8Names.last());
        names->index.insert(names->names.last(), i);
    }
    prepared.columns = std::move(names);
    return prepared.columns;
}

SqlError SqlWorker::lastError(const QString& context) const {
    SqlError e;
    e.code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_MISUSE;
    e.message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database is not open");
    e.details = context;
    return e;
}

void SqlWorker::define(const QByteArray& name, SqlTextFunction function) {
    m_functions.emplace_back(name, std::make_unique<SqlTextFunction>(std::move(function)));
    defineFunctions();
}

void SqlWorker::defineFunctions() {
    if (!m_db)
        return;
    for (const auto& [name, function] : m_functions)
        sqlite3_create_function_v2(m_db, name.constData(), 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, function.get(),
                                   &callTextFunction, nullptr, nullptr, nullptr);
}

Outcome<SqlWorker::Opened, SqlError> SqlWorker::open(const QString& path) {
    close();
    const SqlDone readWrite = openReadWrite(path);
    if (readWrite) {
        defineFunctions();
        return Opened{};
    }
    // A file that is whole but cannot be written to (a full disk, where the write-ahead log
    // and its index cannot grow) is still read: the programme stays on screen, and every
    // write fails on its own. When even that fails, the first failure is the one to tell.
    QString reason = readWrite.problem().message;
    if (m_openSystemError != 0)
        reason += QStringLiteral(": ") + qt_error_string(m_openSystemError);
    if (!openReadOnly(path))
        return Outcome<Opened, SqlError>::failure(readWrite.problem());
    defineFunctions();
    return Opened{reason};
}

void SqlWorker::close() {
    clearCache();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

SqlWorker::SqlDone SqlWorker::openReadWrite(const QString& path) {
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return failOpen(path);
    sqlite3_busy_timeout(m_db, 2000);
    // Each statement commits on its own: the write-ahead log makes that commit cheap, and
    // synchronous=NORMAL keeps the file whole through a crash of the app or the device (a
    // device crash may lose only the latest commits).
    sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    return readSchema(path);
}

SqlWorker::SqlDone SqlWorker::openReadOnly(const QString& path) {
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
        return failOpen(path);
    return readSchema(path);
}

SqlWorker::SqlDone SqlWorker::readSchema(const QString& path) {
    // Opening is lazy in SQLite; read the schema now so that a file that is no database fails
    // here rather than at its first query.
    if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failOpen(path);
    return {};
}

SqlWorker::SqlDone SqlWorker::failOpen(const QString& path) {
    SqlError error = lastError(QStringLiteral("opening %1").arg(path));
    m_openSystemError = m_db ? sqlite3_system_errno(m_db) : 0;
    close();
    return SqlDone::failure(std::move(error));
}

Outcome<SqlResult, SqlError> SqlWorker::run(const QString& text, const SqlParams& params,
                                            const SqlRowSink& sink) {
    using Ran = Outcome<SqlResult, SqlError>;
    if (!m_db) {
        return Ran::failure(lastError(text));
    }
    Prepared* compiled = prepared(text);
    if (!compiled) {
        return Ran::failure(lastError(text));
    }
    std::vector<QByteArray> boundTexts;
    boundTexts.reserve(static_cast<std::size_t>(params.size()));
    StatementGuard guard{compiled->stmt};
    for (const auto& [name, value] : params) {
        const int index = parameterIndex(*compiled, name);
        if (index == 0) {
            const QString key = name.startsWith(':') ? name : ':' + name;
            return Ran::failure({QStringLiteral("unknown parameter %1").arg(key), text, SQLITE_RANGE});
        }
        if (bind(guard.stmt, index, value, boundTexts) != SQLITE_OK) {
            return Ran::failure(lastError(text));
        }
    }
    SqlResult result;
    // A statement compiled before the schema changed is compiled again by its first step, and
    // may then have other columns: they are named after that step.
    int rc = sqlite3_step(guard.stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return Ran::failure(lastError(text));
    const std::shared_ptr<const SqlColumns> shared = columnsOf(*compiled);
    const auto columns = static_cast<int>(shared->names.size());
    // Whole rows share their repeated texts here, from the second row on (a lookup of one row
    // has nothing to share); a sink's rows share them in its pipeline.
    std::vector<RepeatedTexts> texts;
    std::optional<RowPipeline> toSink;
    if (sink)
        toSink.emplace(*shared, sink);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(guard.stmt)) {
        if (toSink) {
            toSink->add(guard.stmt);
            continue;
        }
        if (!result.rows.isEmpty() && texts.empty())
            texts.resize(static_cast<std::size_t>(columns));
        QList<SqlValue> values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i)
            values.append(
                readColumn(guard.stmt, i, texts.empty() ? nullptr : &texts[static_cast<std::size_t>(i)]));
        result.rows.append(SqlRow(shared, std::move(values)));
    }
    if (rc != SQLITE_DONE)
        return Ran::failure(lastError(text));
    if (toSink)
        toSink->finish();
    result.rowsAffected = sqlite3_changes64(m_db);
    return result;
}

} // namespace platform
