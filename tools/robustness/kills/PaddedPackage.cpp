/*
 * Builds a temporary package that links the folders of a given one but copies its two databases,
 * so that the padding goes into the copies and the given package stays as it was.
 */
#include "PaddedPackage.h"

#include <QFile>
#include <sqlite3.h>

namespace {

// The recursion yields one row of 1 MiB for each number from 1 to mebibytes, so 32 adds 32 MiB.
QString pad(const QString& database, int mebibytes) {
    sqlite3* db = nullptr;
    QString problem;
    const QByteArray sql =
        QStringLiteral("CREATE TABLE padding(filler BLOB);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                       " INSERT INTO padding SELECT zeroblob(1048576) FROM n;")
            .arg(mebibytes)
            .toUtf8();
    if (sqlite3_open(database.toUtf8().constData(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        problem = QStringLiteral("cannot pad %1: %2").arg(database, QString::fromUtf8(sqlite3_errmsg(db)));
    // A failed sqlite3_open can still leave a handle, so both outcomes close it, after its message
    // is read.
    sqlite3_close(db);
    return problem;
}

} // namespace

PaddedPackage::PaddedPackage(const QString& package, int paddingMiB) {
    for (const char* folder : {"layouts", "pictures", "prerendered"}) {
        if (!QFile::link(package + '/' + QLatin1String(folder), m_dir.filePath(QLatin1String(folder))))
            m_problem = QStringLiteral("cannot link %1 into the padded package").arg(QLatin1String(folder));
    }
    // Each database gets half: 64 in all means 32 MiB each.
    for (const QString database : {"sessions.db", "speakers.db"}) {
        if (!QFile::copy(package + '/' + database, m_dir.filePath(database)))
            m_problem = QStringLiteral("cannot copy %1 into the padded package").arg(database);
        else if (const QString problem = pad(m_dir.filePath(database), paddingMiB / 2); !problem.isEmpty())
            m_problem = problem;
    }
}
