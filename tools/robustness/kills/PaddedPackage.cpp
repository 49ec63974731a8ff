/*
 * Puts together a package folder in a temporary directory: the folders that are only linked stay
 * shared with the real package, while the two databases are copied, since padding writes into
 * them. A failed step does not stop the others, and made() then tells the last failure.
 */
#include "PaddedPackage.h"

#include <QFile>
#include <sqlite3.h>

namespace {

platform::Done pad(const QString& database, int mebibytes) {
    sqlite3* db = nullptr;
    platform::Done padded;
    // The recursive query counts from 1 to the given number and each count adds one blob of
    // 1048576 bytes, so 32 gives 32 rows of 1 MiB.
    const QByteArray sql =
        QStringLiteral("CREATE TABLE padding(filler BLOB);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                       " INSERT INTO padding SELECT zeroblob(1048576) FROM n;")
            .arg(mebibytes)
            .toUtf8();
    if (sqlite3_open(database.toUtf8().constData(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        padded = platform::Done::failure(
            QStringLiteral("cannot pad %1: %2").arg(database, QString::fromUtf8(sqlite3_errmsg(db))));
    sqlite3_close(db);
    return padded;
}

} // namespace

PaddedPackage::PaddedPackage(const QString& package, int paddingMiB) {
    for (const char* folder : {"layouts", "pictures", "prerendered"}) {
        if (!QFile::link(package + '/' + QLatin1String(folder), m_dir.filePath(QLatin1String(folder))))
            m_made = platform::Done::failure(
                QStringLiteral("cannot link %1 into the padded package").arg(QLatin1String(folder)));
    }
    // Each database gets half of the padding, rounded down: 64 gives 32 MiB each, 3 gives 1 MiB
    // each.
    for (const QString database : {"sessions.db", "speakers.db"}) {
        if (!QFile::copy(package + '/' + database, m_dir.filePath(database)))
            m_made = platform::Done::failure(
                QStringLiteral("cannot copy %1 into the padded package").arg(database));
        else if (platform::Done padded = pad(m_dir.filePath(database), paddingMiB / 2); !padded)
            m_made = padded;
    }
}
