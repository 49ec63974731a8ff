#include "ConferenceDatabase.h"

#include "RowConversion.h"
#include "Services.h"

#include <QJsonArray>
#include <QJsonDocument>

using platform::SqlError;
using platform::SqlResult;
using platform::SqlStatement;
using platform::SqlValue;

const QString ConferenceDatabase::kSpeakerFile = QStringLiteral("speakers.db");
const QString ConferenceDatabase::kSessionFile = QStringLiteral("sessions.db");
const platform::DatabaseFile ConferenceDatabase::kSpeakerDatabase{kSpeakerFile, QStringLiteral("speakers")};
const platform::DatabaseFile ConferenceDatabase::kSessionDatabase{kSessionFile, QStringLiteral("sessions")};

namespace {

const char* const kDayQueries[] = {
    "SELECT * FROM sessions WHERE day = 'Sunday' ORDER BY timestamp, room",
    "SELECT * FROM sessions WHERE day = 'Monday' ORDER BY timestamp, room",
    "SELECT * FROM sessions WHERE day = 'Tuesday' ORDER BY timestamp, room",
    "SELECT * FROM sessions WHERE day = 'Wednesday' ORDER BY timestamp, room",
};

QString describe(const SqlError& error) {
    return error.details.isEmpty() ? error.message
                                   : error.message + QStringLiteral(" (") + error.details + ')';
}

} // namespace

ConferenceDatabase::ConferenceDatabase(platform::Services& services, ConferenceData& data, Hooks hooks)
    : speakerDBConn(services.activity)
    , sessionDBConn(services.activity)
    , m_services(services)
    , m_data(data)
    , m_hooks(std::move(hooks))
    , m_restore(services.folders, services.log)
    , m_changes(sessionDBConn, services.log) {}

QString ConferenceDatabase::install(const platform::DatabaseFile& file) {
    platform::Outcome<platform::StoredDatabase> installed = m_services.install(file);
    if (installed && !installed->damage.isEmpty()) {
        const platform::Outcome<QString> aside = m_restore.setAside(file);
        if (aside) {
            m_services.log(
                QStringLiteral("%1 is damaged (%2); it is kept as %3, and the package's copy installed")
                    .arg(file.name, installed->damage, aside.value()));
            installed = m_services.install(file);
        } else {
            m_services.log(QStringLiteral("%1 is damaged (%2) and stays as it is: %3")
                               .arg(file.name, installed->damage, aside.problem()));
        }
    }
    if (!installed) {
        m_services.log(QStringLiteral("database %1 not installed: %2").arg(file.name, installed.problem()));
        // Opening a missing file would create an empty one, which a later run would then take
        // for the installed programme; such a database stays closed this run.
        return {};
    }
    return m_services.folders.storagePath(file.name);
}

void ConferenceDatabase::moveDatabases() {
    m_restore.resume();
    speakerDBFile = install(kSpeakerDatabase);
    sessionDBFile = install(kSessionDatabase);
    // Both files open side by side, each on its connection's thread.
    m_opensRunning = 2;
    openSpeakerDatabaseConnection();
    openSessionDatabaseConnection();
}

void ConferenceDatabase::openSpeakerDatabaseConnection() {
    if (speakerDBFile.isEmpty()) {
        openEnded();
        return;
    }
    QObject::connect(&speakerDBConn, &platform::SqlConnection::opened, &speakerDBConn, [this] {
        QObject::disconnect(&speakerDBConn, nullptr, &speakerDBConn, nullptr);
        openEnded();
    });
    QObject::connect(&speakerDBConn, &platform::SqlConnection::openFailed, &speakerDBConn,
                     [this](const SqlError& e) { openSpeakerFailure(e); });
    speakerDBConn.openAsync(speakerDBFile);
}

void ConferenceDatabase::openSpeakerFailure(const SqlError& error) {
    QObject::disconnect(&speakerDBConn, nullptr, &speakerDBConn, nullptr);
    m_services.log(QStringLiteral("speaker database not opened: %1").arg(describe(error)));
    openEnded();
}

void ConferenceDatabase::openSessionDatabaseConnection() {
    if (sessionDBFile.isEmpty()) {
        openEnded();
        return;
    }
    QObject::connect(&sessionDBConn, &platform::SqlConnection::opened, &sessionDBConn,
                     [this] { openSessionSuccess(); });
    QObject::connect(&sessionDBConn, &platform::SqlConnection::openFailed, &sessionDBConn,
                     [this](const SqlError& e) { openSessionFailure(e); });
    sessionDBConn.openAsync(sessionDBFile);
}

void ConferenceDatabase::openSessionSuccess() {
    QObject::disconnect(&sessionDBConn, nullptr, &sessionDBConn, nullptr);
    m_sessionsOpen = true;
    if (!sessionDBConn.readOnlyReason().isEmpty())
        m_services.log(QStringLiteral("favourites cannot be saved this run: %1 can only be read (%2)")
                           .arg(sessionDBFile, sessionDBConn.readOnlyReason()));
    m_changes.opened(sessionDBConn.readOnlyReason().isEmpty());
    openEnded();
}

void ConferenceDatabase::openSessionFailure(const SqlError& error) {
    QObject::disconnect(&sessionDBConn, nullptr, &sessionDBConn, nullptr);
    m_services.log(QStringLiteral("session database not opened: %1").arg(describe(error)));
    openEnded();
}

void ConferenceDatabase::openEnded() {
    if (--m_opensRunning == 0)
        m_hooks.bothOpen();
}

void ConferenceDatabase::loadSpeakerData() {
    m_hooks.statusText(QStringLiteral("Loading Data..."));
    if (m_restore.favourites().isEmpty() || !m_sessionsOpen) {
        readProgramme();
        return;
    }
    carryFavourites();
}

void ConferenceDatabase::carryFavourites() {
    // Once the updates are in, so that a session that only an update adds is starred too. One
    // statement: the favourites are in the file together or not at all. A favourite that an
    // update has cancelled keeps its star in the record of its cancellation, by a statement of its
    // own; should a stop come between the two, the restore's record still stands, and the next
    // start carries them again.
    QJsonArray ids;
    for (const ProgrammeRestore::Favourite& f : m_restore.favourites())
        ids.append(static_cast<qint64>(f.sessionID));
    const SqlValue idList =
        SqlValue::fromText(QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact)));
    SqlStatement* sessions = sessionDBConn.execute(
        QStringLiteral(
            "UPDATE sessions SET favorite = 1 WHERE sessionID IN (SELECT value FROM json_each(:ids))"),
        {{":ids", idList}});
    QObject::connect(sessions, &SqlStatement::failed, sessions, [this](const SqlError& e) {
        m_services.log(QStringLiteral("the favourites of the damaged programme are not starred again: %1")
                           .arg(describe(e)));
    });
    m_changes.starCancelled(idList, [this] { readProgramme(); });
}

void ConferenceDatabase::readProgramme() {
    // The two files are read side by side: the speakers on their connection's thread while the
    // sessions' days are read, and the change records on the session file's own connection.
    m_loadsRunning = m_sessionsOpen ? 3 : 2;
    if (m_sessionsOpen)
        m_changes.load([this] { loadEnded(); });
    // Rows become records away from the event thread, while the connection reads the next
    // ones; the result brings the records over.
    auto loaded = std::make_shared<std::vector<SpeakerVO>>();
    SqlStatement* stmt = speakerDBConn.execute(
        QStringLiteral("SELECT * FROM speakers ORDER BY speaker_firstname,speaker_lastname"), {},
        appendRecords(loaded, &speakerFromRow));
    selectStmt = stmt;
    QObject::connect(stmt, &SqlStatement::result, stmt,
                     [this, loaded](const SqlResult&) { getSpeakerResult(*loaded); });
    QObject::connect(stmt, &SqlStatement::failed, stmt, [this](const SqlError& e) { selectSpeakerError(e); });
    loadSessionData();
}

void ConferenceDatabase::getSpeakerResult(std::vector<SpeakerVO>& loaded) {
    if (m_data.speakers.empty())
        m_data.speakers = std::move(loaded);
    else
        m_data.speakers.insert(m_data.speakers.end(), loaded.begin(), loaded.end());
    loadEnded();
}

void ConferenceDatabase::selectSpeakerError(const SqlError& error) {
    m_services.log(QStringLiteral("speakers not loaded: %1").arg(describe(error)));
    loadEnded();
}

void ConferenceDatabase::loadSessionData() {
    // The four days are read side by side, each on a connection of its own to the session file,
    // so that a large programme loads in about the time of its longest day; the connections
    // close once the days are in. Each reads the pages of its day once, so it keeps a small page
    // cache: four caches of the usual size would be megabytes allocated on four threads at once,
    // which costs more than the reading. Without an open session file the queries fail on the
    // main connection, one line each.
    for (unsigned day = 0; day < 4; ++day) {
        platform::SqlConnection* reader = &sessionDBConn;
        if (m_sessionsOpen) {
            reader = new platform::SqlConnection(m_services.activity, &sessionDBConn);
            reader->openAsync(sessionDBFile);
            reader->execute(QStringLiteral("PRAGMA cache_size = -64"));
            m_dayReaders.push_back(reader);
        }
        auto loaded = std::make_shared<std::vector<SessionVO>>();
        SqlStatement* stmt = reader->execute(QString::fromLatin1(kDayQueries[day]), {},
                                             appendRecords(loaded, &sessionFromRow));
        selectStmt = stmt;
        QObject::connect(stmt, &SqlStatement::result, stmt,
                         [this, day, loaded](const SqlResult&) { getSessionResult(day, *loaded); });
        QObject::connect(stmt, &SqlStatement::failed, stmt,
                         [this, day](const SqlError& e) { selectSessionError(day, e); });
    }
}

void ConferenceDatabase::getSessionResult(unsigned day, std::vector<SessionVO>& loaded) {
    std::vector<SessionVO>& list = m_data.day(static_cast<int>(day));
    if (list.empty())
        list = std::move(loaded);
    else
        list.insert(list.end(), loaded.begin(), loaded.end());
    dayEnded();
}

void ConferenceDatabase::selectSessionError(unsigned day, const SqlError& error) {
    m_services.log(QStringLiteral("sessions of day %1 not loaded: %2").arg(day).arg(describe(error)));
    dayEnded();
}

void ConferenceDatabase::dayEnded() {
    if (++loadIndex < 4)
        return;
    for (platform::SqlConnection* reader : m_dayReaders)
        reader->deleteLater(); // not while its statement's outcome is being delivered
    m_dayReaders.clear();
    loadEnded();
}

void ConferenceDatabase::loadEnded() {
    if (--m_loadsRunning == 0)
        m_hooks.loaded();
}

void ConferenceDatabase::updateFavorite(const SessionVO& session, std::function<void()> onSaved,
                                        std::function<void(const SqlError&)> onError) {
    if (m_favouriteChanged)
        m_favouriteChanged();
    SqlStatement* stmt = sessionDBConn.execute(
        QStringLiteral("UPDATE sessions SET favorite = :fav WHERE sessionID = :sessionID"),
        {{":fav", SqlValue::fromInteger(session.favorite ? 1 : 0)},
         {":sessionID", SqlValue::fromInteger(session.sessionID)}});
    updateStmt = stmt;
    QObject::connect(stmt, &SqlStatement::result, stmt,
                     [onSaved = std::move(onSaved)](const SqlResult&) { onSaved(); });
    QObject::connect(stmt, &SqlStatement::failed, stmt, std::move(onError));
}
