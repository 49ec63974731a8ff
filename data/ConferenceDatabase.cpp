#include "ConferenceDatabase.h"

#include "RowConversion.h"
#include "Services.h"

using platform::SqlError;
using platform::SqlResult;
using platform::SqlStatement;
using platform::SqlValue;

const QString ConferenceDatabase::kSpeakerFile = QStringLiteral("speakers.db");
const QString ConferenceDatabase::kSessionFile = QStringLiteral("sessions.db");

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
    , m_hooks(std::move(hooks)) {}

QString ConferenceDatabase::install(const QString& name) {
    if (!m_services.folders.existsInStorage(name)) {
        const QString problem = m_services.folders.copyToStorage(name);
        if (!problem.isEmpty()) {
            m_services.log(QStringLiteral("database %1 not installed: %2").arg(name, problem));
            // Opening a missing file would create an empty one, which a later run would then
            // take for the installed programme; such a database stays closed this run.
            return {};
        }
    }
    return m_services.folders.storagePath(name);
}

void ConferenceDatabase::moveDatabases() {
    speakerDBFile = install(kSpeakerFile);
    sessionDBFile = install(kSessionFile);
    openSpeakerDatabaseConnection();
}

void ConferenceDatabase::openSpeakerDatabaseConnection() {
    if (speakerDBFile.isEmpty()) {
        openSessionDatabaseConnection();
        return;
    }
    QObject::connect(&speakerDBConn, &platform::SqlConnection::opened, &speakerDBConn, [this] {
        QObject::disconnect(&speakerDBConn, nullptr, &speakerDBConn, nullptr);
        openSessionDatabaseConnection();
    });
    QObject::connect(&speakerDBConn, &platform::SqlConnection::openFailed, &speakerDBConn,
                     [this](const SqlError& e) { openSpeakerFailure(e); });
    speakerDBConn.openAsync(speakerDBFile);
}

void ConferenceDatabase::openSpeakerFailure(const SqlError& error) {
    QObject::disconnect(&speakerDBConn, nullptr, &speakerDBConn, nullptr);
    m_services.log(QStringLiteral("speaker database not opened: %1").arg(describe(error)));
    openSessionDatabaseConnection();
}

void ConferenceDatabase::openSessionDatabaseConnection() {
    if (sessionDBFile.isEmpty()) {
        m_hooks.bothOpen();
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
    if (!sessionDBConn.readOnlyReason().isEmpty())
        m_services.log(QStringLiteral("favourites cannot be saved this run: %1 can only be read (%2)")
                           .arg(sessionDBFile, sessionDBConn.readOnlyReason()));
    m_hooks.bothOpen();
}

void ConferenceDatabase::openSessionFailure(const SqlError& error) {
    QObject::disconnect(&sessionDBConn, nullptr, &sessionDBConn, nullptr);
    m_services.log(QStringLiteral("session database not opened: %1").arg(describe(error)));
    m_hooks.bothOpen();
}

void ConferenceDatabase::loadSpeakerData() {
    m_hooks.statusText(QStringLiteral("Loading Data..."));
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
}

void ConferenceDatabase::getSpeakerResult(std::vector<SpeakerVO>& loaded) {
    if (m_data.speakers.empty())
        m_data.speakers = std::move(loaded);
    else
        m_data.speakers.insert(m_data.speakers.end(), loaded.begin(), loaded.end());
    loadSessionData();
}

void ConferenceDatabase::selectSpeakerError(const SqlError& error) {
    m_services.log(QStringLiteral("speakers not loaded: %1").arg(describe(error)));
    loadSessionData();
}

void ConferenceDatabase::loadSessionData() {
    auto loaded = std::make_shared<std::vector<SessionVO>>();
    SqlStatement* stmt = sessionDBConn.execute(QString::fromLatin1(kDayQueries[loadIndex]), {},
                                               appendRecords(loaded, &sessionFromRow));
    selectStmt = stmt;
    QObject::connect(stmt, &SqlStatement::result, stmt,
                     [this, loaded](const SqlResult&) { getSessionResult(*loaded); });
    QObject::connect(stmt, &SqlStatement::failed, stmt, [this](const SqlError& e) { selectSessionError(e); });
}

void ConferenceDatabase::getSessionResult(std::vector<SessionVO>& loaded) {
    std::vector<SessionVO>& list = m_data.day(static_cast<int>(loadIndex));
    if (list.empty())
        list = std::move(loaded);
    else
        list.insert(list.end(), loaded.begin(), loaded.end());
    nextDay();
}

void ConferenceDatabase::selectSessionError(const SqlError& error) {
    m_services.log(QStringLiteral("sessions of day %1 not loaded: %2").arg(loadIndex).arg(describe(error)));
    nextDay();
}

void ConferenceDatabase::nextDay() {
    ++loadIndex;
    if (loadIndex == 4) {
        m_hooks.loaded();
        return;
    }
    // The next day's query starts once the rows just converted have been let go: freeing them
    // while the connection's thread builds the next rows makes the two threads wait on each
    // other's memory.
    QMetaObject::invokeMethod(
        &sessionDBConn, [this] { loadSessionData(); }, Qt::QueuedConnection);
}

void ConferenceDatabase::updateFavorite(const SessionVO& session, std::function<void()> onSaved,
                                        std::function<void(const SqlError&)> onError) {
    SqlStatement* stmt = sessionDBConn.execute(
        QStringLiteral("UPDATE sessions SET favorite = :fav WHERE sessionID = :sessionID"),
        {{":fav", SqlValue::fromInteger(session.favorite ? 1 : 0)},
         {":sessionID", SqlValue::fromInteger(session.sessionID)}});
    updateStmt = stmt;
    QObject::connect(stmt, &SqlStatement::result, stmt,
                     [onSaved = std::move(onSaved)](const SqlResult&) { onSaved(); });
    QObject::connect(stmt, &SqlStatement::failed, stmt, std::move(onError));
}
