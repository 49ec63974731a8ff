/*
 * Moves damaged databases out of the way while keeping the favourites that can still be read, with
 * a JSON record in storage as the memory between starts. resume loads that record, setAside adds
 * to it and renames the files, and told deletes it. The members mirror the record, so resume has
 * to run before setAside, which rewrites the whole record from them. When setAside fails, both
 * members and record go back to what they were before the call.
 */
#include "ProgrammeRestore.h"

#include "ProgrammeChange.h"
#include "RowConversion.h"
#include "sql/DatabaseCheck.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>

namespace {

const QString kRecord = QStringLiteral("programme-restore.json");
const QString kSessionsTable = QStringLiteral("sessions");
const QString kChangesTable = QStringLiteral("programme_changes");

// The first name beside the file that neither a file nor its log holds yet.
QString asideName(const platform::AppFolders& folders, const QString& name) {
    // For a file x the names tried are x.damaged, x.damaged-2, x.damaged-3. The log's name counts
    // too: a stop between the two renames in setAside leaves only a log under the aside name, and
    // QFile::rename does not overwrite an existing file.
    for (int n = 1;; ++n) {
        QString aside = name + (n == 1 ? QStringLiteral(".damaged") : QStringLiteral(".damaged-%1").arg(n));
        if (!folders.existsInStorage(aside) && !folders.existsInStorage(aside + QStringLiteral("-wal")))
            return aside;
    }
}

} // namespace

ProgrammeRestore::ProgrammeRestore(platform::AppFolders folders, std::function<void(const QString&)> log)
    : m_folders(std::move(folders))
    , m_log(std::move(log)) {}

QString ProgrammeRestore::recordPath() const {
    return m_folders.storagePath(kRecord);
}

void ProgrammeRestore::resume() {
    QFile file(recordPath());
    if (!file.exists())
        return;
    const QJsonDocument document =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
    // An unreadable or malformed file gives an empty object here, hence no file names, and ends in
    // the branch that removes the record.
    const QJsonObject record = document.object();
    for (const auto& name : record.value("files").toArray()) {
        if (name.isString())
            m_files << name.toString();
    }
    if (!m_files.isEmpty()) {
        for (const auto& entry : record.value("favourites").toArray()) {
            const QJsonObject favourite = entry.toObject();
            // 0 is no session that opens, and what a value of another kind reads as.
            const auto sessionID = static_cast<std::uint32_t>(favourite.value("sessionID").toInteger());
            if (sessionID != 0)
                m_favourites.append({sessionID, favourite.value("title").toString()});
        }
        // A record without this key counts as whole.
        m_whole = record.value("whole").toBool(true);
    } else {
        m_log(QStringLiteral("the record of a programme restore %1 cannot be read and is removed")
                  .arg(file.fileName()));
        file.remove();
    }
}

platform::Done ProgrammeRestore::record() const {
    QJsonArray files;
    for (const QString& name : m_files)
        files.append(name);
    QJsonArray favourites;
    for (const Favourite& f : m_favourites)
        favourites.append(QJsonObject{{"sessionID", static_cast<qint64>(f.sessionID)}, {"title", f.title}});
    // QSaveFile writes to a temporary file and replaces the record only on commit, so a stop
    // midway leaves the previous record intact. Failed writes also show up at commit, which is why
    // write itself is not checked.
    QSaveFile file(recordPath());
    if (!file.open(QIODevice::WriteOnly))
        return platform::Done::failure(file.errorString());
    file.write(QJsonDocument(QJsonObject{{"files", files}, {"favourites", favourites}, {"whole", m_whole}})
                   .toJson(QJsonDocument::Compact));
    if (!file.commit())
        return platform::Done::failure(file.errorString());
    return {};
}

platform::Outcome<QString> ProgrammeRestore::setAside(const platform::DatabaseFile& file) {
    const QString path = m_folders.storagePath(file.name);
    // What the record said before: a file that stays where it is is no restore.
    const QStringList files = m_files;
    const QList<Favourite> favourites = m_favourites;
    const bool whole = m_whole;
    // Undoes this call alone: if an earlier file is already being restored, the record is written
    // again with that file and its favourites; if there was none, the record is deleted, so that
    // the next start finds no restore to go on with.
    const auto stays = [&](const QString& why) {
        m_files = files;
        m_favourites = favourites;
        m_whole = whole;
        if (m_files.isEmpty())
            QFile::remove(recordPath());
        else
            (void)record();
        return platform::Outcome<QString>::failure(why);
    };
    if (file.table == kSessionsTable) {
        const platform::ReadableRows read = platform::readableRows(
            path, file.table,
            {QStringLiteral("sessionID"), QStringLiteral("favorite"), QStringLiteral("title")});
        // Once false, this stays false through later files until told resets it.
        m_whole = m_whole && read.whole;
        // The first entry for a session wins, including one loaded by resume: if 7 is already in
        // the list, a starred row for 7 adds nothing and the earlier title stays.
        const auto keep = [this](const SessionVO& session) {
            const bool known =
                std::any_of(m_favourites.cbegin(), m_favourites.cend(),
                            [&](const Favourite& f) { return f.sessionID == session.sessionID; });
            if (session.favorite && !known)
                m_favourites.append({session.sessionID, session.title});
        };
        for (const platform::SqlRow& row : read.rows)
            keep(sessionFromRow(row));
        // A starred session that an update cancelled keeps its star in the record of its
        // cancellation. The file may hold no records: that is no damage of its favourites.
        const platform::ReadableRows cancelled = platform::readableRows(
            path, kChangesTable, {QStringLiteral("kind"), QStringLiteral("lastKnown")});
        for (const platform::SqlRow& row : cancelled.rows) {
            if (row.value(QStringLiteral("kind")).text == QLatin1String("cancelled")) {
                if (const std::optional<SessionVO> last =
                        lastKnownRecord(row.value(QStringLiteral("lastKnown"))))
                    keep(*last);
            }
        }
    }
    // A file that a resumed record already names may be set aside again; it is still listed once.
    if (!m_files.contains(file.name))
        m_files << file.name;
    // Recorded before anything moves: a stop from here on leaves what the next start needs.
    if (const platform::Done recorded = record(); !recorded)
        return stays(QStringLiteral("the restore cannot be recorded: %1").arg(recorded.problem()));
    // The log goes first: a log left behind would be read into the package's copy.
    const QString aside = asideName(m_folders, file.name);
    const QString log = path + QStringLiteral("-wal");
    const QString asideLog = m_folders.storagePath(aside + QStringLiteral("-wal"));
    if (QFile::exists(log) && !QFile::rename(log, asideLog))
        return stays(QStringLiteral("%1 cannot be moved").arg(log));
    // SQLite rebuilds this index of the log when it needs it, so it is deleted rather than kept
    // with the damaged file.
    QFile::remove(path + QStringLiteral("-shm"));
    if (!QFile::rename(path, m_folders.storagePath(aside))) {
        // The log can hold committed changes that the database file lacks, so the two must stay
        // together under matching names.
        QFile::rename(asideLog, log);
        return stays(QStringLiteral("%1 cannot be moved").arg(path));
    }
    return m_folders.storagePath(aside);
}

void ProgrammeRestore::told() {
    // Without a restore under way there is no record to delete, and the call does nothing.
    // Afterwards the object is as if no restore had begun, and underWay is false.
    if (!underWay())
        return;
    QFile::remove(recordPath());
    m_files.clear();
    m_favourites.clear();
    m_whole = true;
}
