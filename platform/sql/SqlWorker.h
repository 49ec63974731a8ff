#pragma once

#include "Outcome.h"
#include "sql/SqlValue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class RepeatedTexts;

// A column's value in the row that a statement has stepped to; a text through the texts that the
// column gave lately, when there are any.
SqlValue readColumn(sqlite3_stmt* stmt, int i, RepeatedTexts* texts = nullptr);

// Lives on a connection's thread and owns the SQLite handle; every call runs there.
class SqlWorker {
public:
    SqlWorker() = default;
    ~SqlWorker();
    SqlWorker(const SqlWorker&) = delete;
    SqlWorker& operator=(const SqlWorker&) = delete;

    // Opens for reading and writing, or, when the file can only be read, for reading only:
    // then `readOnlyReason` says why writing failed.
    struct Opened {
        // Why the file could only be opened for reading; empty when it opened for writing too.
        QString readOnlyReason;
    };
    Outcome<Opened, SqlError> open(const QString& path);
    Outcome<SqlResult, SqlError> run(const QString& text, const SqlParams& params, const SqlRowSink& sink);
    // A text function for every file opened, this one and the next.
    void define(const QByteArray& name, SqlTextFunction function);

private:
    void close();
    using SqlDone = Outcome<void, SqlError>;
    SqlDone openReadWrite(const QString& path);
    SqlDone openReadOnly(const QString& path);
    SqlDone readSchema(const QString& path);
    // Fills the error of a failed open and closes the handle; returns false.
    SqlDone failOpen(const QString& path);
    SqlError lastError(const QString& context) const;
    // A compiled statement with the names of its result's columns, made at its first run.
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        std::shared_ptr<const SqlColumns> columns;
        QList<QByteArray> utf8Names;    // as SQLite gives them, to check the kept ones against
        QHash<QString, int> parameters; // the index of each parameter name bound so far; 0: none
    };
    // The compiled statement for the text, ready to bind; nullptr when it does not compile.
    Prepared* prepared(const QString& text);
    std::shared_ptr<const SqlColumns> columnsOf(Prepared& prepared);
    static int parameterIndex(Prepared& prepared, const QString& name);
    void clearCache();
    void defineFunctions();

    sqlite3* m_db = nullptr;
    // The system's error number behind the latest failed open (0 when none was involved).
    int m_openSystemError = 0;
    // The same few statements come again and again (the load, the updater, the favourite):
    // each is compiled once, and its columns are named once.
    QHash<QString, Prepared> m_cache;
    // Kept for the files opened later; each is SQLite's user data for its function.
    std::vector<std::pair<QByteArray, std::unique_ptr<SqlTextFunction>>> m_functions;
};

} // namespace platform
