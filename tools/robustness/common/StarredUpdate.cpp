/*
 * Builds an update file out of the package's own rows: each session is read whole, one of its
 * columns is changed by its place in the list, and the row is written out again as XML. One list
 * of columns drives both the query and the elements, so the two cannot drift apart. The package
 * database is opened read-only, and nothing is written into the folder until every session has
 * been found.
 */
#include "StarredUpdate.h"

#include <QFile>
#include <QMap>
#include <sqlite3.h>

namespace {

const QStringList kColumns{"sessionID", "time",         "day",          "timestamp",   "title",
                           "speaker",   "speakerID",    "speakerCount", "details",     "room",
                           "trackName", "displayOrder", "hasChild",     "externalURL", "endPos"};

// The session's row as text, column by column; empty when the package lacks it.
QMap<QString, QString> row(sqlite3* db, int session) {
    // A found row puts in every column, NULL as an empty string, so an empty map means that no row
    // was found or the query could not be prepared.
    QMap<QString, QString> out;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = "SELECT " + kColumns.join(", ").toUtf8() + " FROM sessions WHERE sessionID = ?1";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(stmt, 1, session);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < kColumns.size(); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                out.insert(kColumns.at(i), text ? QString::fromUtf8(text) : QString());
            }
        }
    }
    // Also reached when the prepare failed: finalizing a null statement does nothing.
    sqlite3_finalize(stmt);
    return out;
}

QString element(const QString& action, const QMap<QString, QString>& values) {
    QString xml = QStringLiteral("<session><action>%1</action>").arg(action);
    // Both values go into one arg() call, so a "%1" inside a title stays plain text. Escaping
    // turns the "<p>" of the details into "&lt;p&gt;", which keeps it from becoming an element of
    // the update.
    for (const QString& column : kColumns)
        xml += QStringLiteral("<%1>%2</%1>").arg(column, values.value(column).toHtmlEscaped());
    return xml + QStringLiteral("</session>");
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

platform::Done writeStarredUpdate(const QString& packageDatabase, const QList<int>& sessions,
                                  const QString& folder) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(packageDatabase.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        return platform::Done::failure(QStringLiteral("cannot read %1").arg(packageDatabase));
    }
    QString updates = QStringLiteral("<updates>");
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        QMap<QString, QString> values = row(db, sessions.at(i));
        if (values.isEmpty()) {
            sqlite3_close(db);
            return platform::Done::failure(
                QStringLiteral("the package has no session %1").arg(sessions.at(i)));
        }
        // The index picks the change, not the session's number: of seven sessions, the first and
        // sixth get the room, the second and seventh the time, and the third is deleted. The
        // `continue` belongs to the loop, so a deleted session gets no "update" element as well.
        switch (i % 5) {
        case 0:
            values["room"] = QStringLiteral("Harbour Hall Annex");
            break;
        case 1:
            values["time"] = QStringLiteral("4:00 PM to 5:00 PM");
            break;
        case 2:
            updates += element(QStringLiteral("delete"), values);
            continue;
        case 3:
            values["title"] += QStringLiteral(" (moved up)");
            break;
        default:
            values["details"] = QStringLiteral("<p>Now with a live demonstration.</p>");
            break;
        }
        updates += element(QStringLiteral("update"), values);
    }
    sqlite3_close(db);
    // The time check is written only once the updates are in place. An empty list of sessions
    // still gives a valid, empty <updates> element.
    if (!write(folder + "/updates.xml", (updates + QStringLiteral("</updates>")).toUtf8()) ||
        !write(folder + "/timecheck.xml",
               "<timecheck><timestamp>2012-04-14 18:00:00</timestamp></timecheck>"))
        return platform::Done::failure(QStringLiteral("cannot write the starred update into %1").arg(folder));
    return {};
}
