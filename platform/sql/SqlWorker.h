#pragma once

#include "sql/SqlValue.h"

#include <QHash>
#include <QObject>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Lives on a connection's thread and owns the SQLite handle; every call runs there.
class SqlWorker : public QObject {
    Q_OBJECT

public:
    ~SqlWorker() override;

    // Opens for reading and writing, or, when the file can only be read, for reading only:
    // then `readOnlyReason` says why writing failed.
    bool open(const QString& path, SqlError& error, QString& readOnlyReason);
    bool run(const QString& text, const SqlParams& params, const SqlRowSink& sink, SqlResult& result,
             SqlError& error);

private:
    void close();
    bool openReadWrite(const QString& path, SqlError& error);
    bool openReadOnly(const QString& path, SqlError& error);
    bool readSchema(const QString& path, SqlError& error);
    // Fills the error of a failed open and closes the handle; returns false.
    bool failOpen(const QString& path, SqlError& error);
    SqlError lastError(const QString& context) const;
    // A prepared statement for the text, ready to bind; nullptr when it does not compile.
    sqlite3_stmt* prepared(const QByteArray& sql);
    void clearCache();

    sqlite3* m_db = nullptr;
    // The system's error number behind the latest failed open (0 when none was involved).
    int m_openSystemError = 0;
    // The same few statements come again and again (the load, the updater, the favourite):
    // each is compiled once.
    QHash<QByteArray, sqlite3_stmt*> m_cache;
};

} // namespace platform
