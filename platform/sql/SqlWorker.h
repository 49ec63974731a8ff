#pragma once

#include "sql/SqlValue.h"

#include <QObject>

struct sqlite3;

namespace platform {

// Lives on a connection's thread and owns the SQLite handle; every call runs there.
class SqlWorker : public QObject {
    Q_OBJECT

public:
    ~SqlWorker() override;

    bool open(const QString& path, SqlError& error);
    bool run(const QString& text, const SqlParams& params, SqlResult& result, SqlError& error);

private:
    SqlError lastError(const QString& context) const;
    sqlite3* m_db = nullptr;
};

} // namespace platform
