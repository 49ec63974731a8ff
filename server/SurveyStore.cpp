/*
 * Keeps surveys in one SQLite table whose columns come from kSurveyFields, and writes that table
 * out as CSV. The create, insert and select statements are built from the same field list, so a
 * value's position in a survey also fixes its parameter and its column. Opening prepares the
 * insert once; adding then binds and runs that one statement under the store's mutex. The export
 * works on a connection of its own and needs no open store. Failures come back as text in
 * `problem`.
 */
#include "SurveyStore.h"

#include <sqlite3.h>

namespace server {

namespace {

// Field names go into the SQL unquoted, so each must be a valid column name. An existing table is
// left as it is: after a field is added to kSurveyFields, an older file lacks the column, and open
// then fails when it prepares the insert.
std::string createStatement() {
    std::string sql = "CREATE TABLE IF NOT EXISTS surveys (id INTEGER PRIMARY KEY, receivedAt TEXT NOT NULL";
    for (const SurveyField& field : kSurveyFields)
        sql += std::string(", ") + field.name +
               (field.kind == SurveyFieldKind::Text ? " TEXT" : " INTEGER NOT NULL");
    return sql + ")";
}

// One placeholder per column: for two fields a and b this gives "(receivedAt, a, b) VALUES (?, ?,
// ?)". The id is left out, so SQLite assigns it.
std::string insertStatement() {
    std::string names = "receivedAt";
    std::string places = "?";
    for (const SurveyField& field : kSurveyFields) {
        names += std::string(", ") + field.name;
        places += ", ?";
    }
    return "INSERT INTO surveys (" + names + ") VALUES (" + places + ")";
}

// The columns must stay in the order of the header line that exportCsv writes.
std::string selectStatement() {
    std::string names = "receivedAt";
    for (const SurveyField& field : kSurveyFields)
        names += std::string(", ") + field.name;
    return "SELECT " + names + " FROM surveys ORDER BY id";
}

// A field as CSV writes it: in quotes, with its quotes doubled, when it holds a separator, a
// quote or a line break.
std::string csvField(const char* text) {
    const std::string value = text == nullptr ? std::string() : std::string(text);
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    // For example, the text a "b", c becomes "a ""b"", c".
    std::string quoted = "\"";
    for (const char c : value)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

// Asks the connection for its last error, so call it before another call on that connection or its
// closing. The handle is null only when SQLite could not allocate it.
std::string problemOf(sqlite3* db, const std::string& file, const char* doing) {
    return "survey database '" + file + "' " + doing + ": " +
           (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
}

} // namespace

// The steps run in this order and stop at the first failure. The table must exist before the
// insert is prepared, since SQLite checks table and columns at that point.
std::unique_ptr<SurveyStore> SurveyStore::open(const std::string& file, std::string& problem) {
    std::unique_ptr<SurveyStore> store(new SurveyStore());
    // Full mutex off: the store's own mutex keeps to one statement at a time.
    if (sqlite3_open_v2(file.c_str(), &store->m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(store->m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        // Each commit reaches the log before the reply goes out; only a power cut could lose one.
        sqlite3_exec(store->m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(store->m_db, createStatement().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(store->m_db, insertStatement().c_str(), -1, &store->m_insert, nullptr) !=
            SQLITE_OK) {
        // The message is made while the connection is still open; returning destroys the store,
        // which closes it. SQLite usually gives a handle even when opening fails, and that one
        // needs closing too.
        problem = problemOf(store->m_db, file, "cannot be opened");
        return nullptr;
    }
    return store;
}

// The statement goes first: sqlite3_close refuses a connection that still has one. Both calls
// accept null, as after a failed open.
SurveyStore::~SurveyStore() {
    sqlite3_finalize(m_insert);
    sqlite3_close(m_db);
}

bool SurveyStore::add(const Survey& survey, std::string& problem) {
    const std::lock_guard lock(m_mutex);
    // SQLite refuses to bind to a statement that has run and was not reset.
    sqlite3_reset(m_insert);
    // Bindings survive a reset. Without this, a value left out of this survey would be stored as
    // the one from the survey before.
    sqlite3_clear_bindings(m_insert);
    sqlite3_bind_text(m_insert, 1, survey.receivedAt.c_str(), static_cast<int>(survey.receivedAt.size()),
                      SQLITE_TRANSIENT);
    for (std::size_t i = 0; i < survey.values.size(); ++i) {
        // Parameters count from 1 and the first is receivedAt, so values[0] goes to place 2. A
        // value that is neither number nor text stays unbound, which is NULL: allowed in a text
        // column, while an integer column makes the step fail.
        const int place = static_cast<int>(i) + 2;
        if (const auto* number = std::get_if<std::int64_t>(&survey.values[i]))
            sqlite3_bind_int64(m_insert, place, *number);
        else if (const auto* text = std::get_if<std::string>(&survey.values[i]))
            sqlite3_bind_text(m_insert, place, text->data(), static_cast<int>(text->size()),
                              SQLITE_TRANSIENT);
    }
    if (sqlite3_step(m_insert) != SQLITE_DONE) {
        // Read before the reset, which may change the connection's last error.
        problem = sqlite3_errmsg(m_db);
        sqlite3_reset(m_insert);
        return false;
    }
    sqlite3_reset(m_insert);
    return true;
}

bool SurveyStore::exportCsv(const std::string& file, std::FILE* out, std::string& problem) {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    // Never created here: a mistyped name is a problem, not an empty export.
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, selectStatement().c_str(), -1, &select, nullptr) == SQLITE_OK;
    if (!ok)
        problem = problemOf(db, file, "cannot be read");
    std::string line = "receivedAt";
    for (const SurveyField& field : kSurveyFields)
        line += std::string(",") + field.name;
    // Each round writes the line made before it, first the header and then the rows, and only then
    // fetches the next row. An empty table thus gives the header alone. After a failure midway,
    // the lines already written stay in the output.
    while (ok) {
        line += '\n';
        ok = std::fwrite(line.data(), 1, line.size(), out) == line.size();
        if (!ok) {
            problem = "cannot write the export";
            break;
        }
        const int step = sqlite3_step(select);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW) {
            problem = problemOf(db, file, "cannot be read");
            ok = false;
            break;
        }
        line.clear();
        for (int column = 0; column < sqlite3_column_count(select); ++column) {
            if (column > 0)
                line += ',';
            line += csvField(reinterpret_cast<const char*>(sqlite3_column_text(select, column)));
        }
    }
    // Reached on failure as well, and only after the problem text was taken from the connection.
    sqlite3_finalize(select);
    sqlite3_close(db);
    // A full disk may show only when the buffered bytes are flushed. The caller keeps `out` open
    // or closes it.
    if (ok && std::fflush(out) != 0) {
        problem = "cannot write the export";
        ok = false;
    }
    return ok;
}

} // namespace server
