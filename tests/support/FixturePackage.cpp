/*
 * Builds a package folder in a temporary directory from links to the bundled assets and databases
 * of its own, and reads or changes database files with plain SQL. The first request for a file
 * that a test may alter swaps the folder's link for a copy, so that changes stay out of the
 * bundled package. QUILLON_PACKAGE must name the bundled package before a fixture is made.
 */
#include "FixturePackage.h"

#include "ProgrammeWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <sqlite3.h>

FixturePackage::FixturePackage() {
    linkAssets();
    const QString bundled = qEnvironmentVariable("QUILLON_PACKAGE");
    QFile::copy(bundled + "/speakers.db", database("speakers.db"));
    QFile::copy(bundled + "/sessions.db", database("sessions.db"));
}

FixturePackage::FixturePackage(const QJsonArray& speakers, const QJsonArray& sessions) {
    linkAssets();
    const auto programme = completeProgramme(speakers, sessions);
    // Writing is tried only when the JSON made a programme; either failure ends the test program
    // at the qFatal() below.
    const platform::Done written = programme ? writeProgramme(programme.value(), m_dir.path())
                                             : platform::Done::failure(programme.problem());
    if (!written)
        qFatal("fixture programme: %s", qPrintable(written.problem()));
}

void FixturePackage::linkAssets() {
    const QString bundled = qEnvironmentVariable("QUILLON_PACKAGE");
    QFile::link(bundled + "/layouts", m_dir.filePath("layouts"));
    QFile::link(bundled + "/pictures", m_dir.filePath("pictures"));
    QFile::link(bundled + "/prerendered", m_dir.filePath("prerendered"));
}

QString FixturePackage::ownLayout(const QString& file) {
    return ownFile(QStringLiteral("layouts"), file);
}

QString FixturePackage::ownFile(const QString& folder, const QString& file) {
    const QString own = m_dir.filePath(folder);
    // Once the link has been replaced this is false, so later calls keep the copy and what the
    // test has changed in it.
    if (QFileInfo(own).isSymLink()) {
        const QString bundled = QFileInfo(own).symLinkTarget();
        // Removes the link itself and not the folder it points to; mkpath() below then creates a
        // real folder in its place.
        QFile::remove(own);
        QDirIterator it(bundled, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = own + '/' + QDir(bundled).relativeFilePath(from);
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
            // A copy takes over the permissions of its source, which may be read-only, and the
            // test has to write to it.
            QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    return own + '/' + file;
}

QJsonArray oneSpeaker() {
    return {QJsonObject{{"speaker_id", 1},
                        {"speaker_firstname", "Ines"},
                        {"speaker_lastname", "Mora"},
                        {"speaker_photo", "-"},
                        {"speaker_bio", "<p>Bio.</p>"}}};
}

QString execSql(const QString& databaseFile, const QString& sql) {
    sqlite3* db = nullptr;
    QString problem;
    if (sqlite3_open(databaseFile.toUtf8().constData(), &db) == SQLITE_OK) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
            problem = QString::fromUtf8(message);
        sqlite3_free(message);
    } else {
        problem = QStringLiteral("cannot open ") + databaseFile;
    }
    // SQLite usually hands out a connection even when opening fails, so it is closed on both
    // paths.
    sqlite3_close(db);
    return problem;
}

// A database that does not open or a query that fails also gives "", the same as no row.
QString querySql(const QString& databaseFile, const QString& sql) {
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out = text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QStringLiteral("NULL");
        }
        // The statement goes before the connection, since sqlite3_close() refuses while one is
        // still open.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}
