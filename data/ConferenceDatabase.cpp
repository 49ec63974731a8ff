#include "ConferenceDatabase.h"

#include "RowConversion.h"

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

// Each row with its rowid, under which its long text waits for the screen that shows it.
const char* const kDayQueries[] = {
    "SELECT *, rowid AS quillon_stored_row FROM sessions WHERE day = 'Sunday' ORDER BY timestamp, room",
    "SELECT *, rowid AS quillon_stored_row FROM sessions WHERE day = 'Monday' ORDER BY timestamp, room",
    "SELECT *, rowid AS quillon_stored_row FROM sessions WHERE day = 'Tuesday' ORDER BY timestamp, room",
    "SELECT *, rowid AS quillon_stored_row FROM sessions WHERE day = 'Wednesday' ORDER BY timestamp, room",
};

QString describe(const SqlError& error) {
    return error.details.isEmpty() ? error.message
                                   : error.message + QStringLiteral(" (") + error.details + ')';
}

} // namespace

ConferenceDatabase::ConferenceDatabase(platform::Activity& activity, std::function<void(const QString&)> log)
    : m_activity(activity)
    , m_log(std::move(log))
    , m_speakerDBConn(activity)
    , m_sessionDBConn(activity)
    , m_changes(m_sessionDBConn, m_log) {}

void ConferenceDatabase::open(const QString& speakerFile, const QString& sessionFile,
                              std::function<void()> done) {
    m_opened = std::move(done);
    m_sessionDBFile = sessionFile;
    m_opensRunning = 2;
    openSpeakerDatabaseConnection(speakerFile);
    openSessionDatabaseConnection(sessionFile);
}

void ConferenceDatabase::openSpeakerDatabaseConnection(const QString& file) {
    if (file.isEmpty()) {
        openEnded();
        return;
    }
    QObject::connect(&m_speakerDBConn, &platform::SqlConnection::opened, &m_speakerDBConn, [this] {
        QObject::disconnect(&m_speakerDBConn, nullptr, &m_speakerDBConn, nullptr);
        openEnded();
    });
    QObject::connect(&m_speakerDBConn, &platform::SqlConnection::openFailed, &m_speakerDBConn,
                     [this](const SqlError& e) { openSpeakerFailure(e); });
    m_speakerDBConn.openAsync(file);
}

void ConferenceDatabase::openSpeakerFailure(const SqlError& error) {
    QObject::disconnect(&m_speakerDBConn, nullptr, &m_speakerDBConn, nullptr);
    m_log(QStringLiteral("speaker database not opened: %1").arg(describe(error)));
    openEnded();
}

void ConferenceDatabase::openSessionDatabaseConnection(const QString& file) {
    if (file.isEmpty()) {
        openEnded();
        return;
    }
    QObject::connect(&m_sessionDBConn, &platform::SqlConnection::opened, &m_sessionDBConn,
                     [this] { openSessionSuccess(); });
    QObject::connect(&m_sessionDBConn, &platform::SqlConnection::openFailed, &m_sessionDBConn,
                     [this](const SqlError& e) { openSessionFailure(e); });
    m_sessionDBConn.openAsync(file);
}

void ConferenceDatabase::openSessionSuccess() {
    QObject::disconnect(&m_sessionDBConn, nullptr, &m_sessionDBConn, nullptr);
    m_sessionsOpen = true;
    if (!m_sessionDBConn.readOnlyReason().isEmpty())
        m_log(QStringLiteral("favourites cannot be saved this run: %1 can only be read (%2)")
                  .arg(m_sessionDBFile, m_sessionDBConn.readOnlyReason()));
    m_changes.opened(m_sessionDBConn.readOnlyReason().isEmpty());
    openEnded();
}

void ConferenceDatabase::openSessionFailure(const SqlError& error) {
    QObject::disconnect(&m_sessionDBConn, nullptr, &m_sessionDBConn, nullptr);
    m_log(QStringLiteral("session database not opened: %1").arg(describe(error)));
    openEnded();
}

void ConferenceDatabase::openEnded() {
    if (--m_opensRunning == 0)
        std::exchange(m_opened, nullptr)();
}

void ConferenceDatabase::starAgain(const QList<std::uint32_t>& sessionIDs,
                                   const std::function<void()>& done) {
    QJsonArray ids;
    for (const std::uint32_t id : sessionIDs)
        ids.append(static_cast<qint64>(id));
    const SqlValue idList =
        SqlValue::fromText(QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact)));
    SqlStatement* stmt = m_sessionDBConn.execute(
        QStringLiteral(
            "UPDATE sessions SET favorite = 1 WHERE sessionID IN (SELECT value FROM json_each(:ids))"),
        {{":ids", idList}});
    QObject::connect(stmt, &SqlStatement::failed, stmt, [this](const SqlError& e) {
        m_log(QStringLiteral("the favourites of the damaged programme are not starred again: %1")
                  .arg(describe(e)));
    });
    // Should a stop come between the two statements, the restore's record still stands, and the
    // next start stars them again.
    m_changes.starCancelled(idList, done);
}

void ConferenceDatabase::load(ConferenceData& data, std::function<void()> done) {
    m_data = &data;
    m_loaded = std::move(done);
    // The two files are read side by side: the speakers on their connection's thread while the
    // sessions' days are read, and the change records on the session file's own connection.
    m_loadsRunning = m_sessionsOpen ? 3 : 2;
    if (m_sessionsOpen)
        m_changes.load([this] { loadEnded(); });
    // Rows become records away from the event thread, while the connection reads the next
    // ones; the result brings the records over.
    auto loaded = std::make_shared<std::vector<SpeakerVO>>();
    SqlStatement* stmt =
        m_speakerDBConn.execute(QStringLiteral("SELECT *, rowid AS quillon_stored_row FROM speakers ORDER BY "
                                               "speaker_firstname,speaker_lastname"),
                                {}, appendRecords(loaded, &speakerFromRow));
    QObject::connect(stmt, &SqlStatement::result, stmt,
                     [this, loaded](const SqlResult&) { getSpeakerResult(*loaded); });
    QObject::connect(stmt, &SqlStatement::failed, stmt, [this](const SqlError& e) { selectSpeakerError(e); });
    loadSessionData();
}

void ConferenceDatabase::getSpeakerResult(std::vector<SpeakerVO>& loaded) {
    if (m_data->speakers.empty())
        m_data->speakers = std::move(loaded);
    else
        m_data->speakers.insert(m_data->speakers.end(), loaded.begin(), loaded.end());
    loadEnded();
}

void ConferenceDatabase::selectSpeakerError(const SqlError& error) {
    m_log(QStringLiteral("speakers not loaded: %1").arg(describe(error)));
    loadEnded();
}

void ConferenceDatabase::loadSessionData() {
    // The four days are read side by side, each on a connection of its own to the session file,
    // so that a large programme loads in about the time of its longest day; the connections
    // close once the days are in. Each reads the pages of its day once, so it keeps a small page
    // cache: four caches of the usual size would be megabytes allocated on four threads at once,
    // which costs more than the reading. Without an open session file the queries fail on the
    // main connection, one line each.
    m_loadIndex = 0;
    for (unsigned day = 0; day < 4; ++day) {
        platform::SqlConnection* reader = &m_sessionDBConn;
        if (m_sessionsOpen) {
            reader = new platform::SqlConnection(m_activity, &m_sessionDBConn);
            reader->openAsync(m_sessionDBFile);
            reader->execute(QStringLiteral("PRAGMA cache_size = -64"));
            m_dayReaders.push_back(reader);
        }
        auto loaded = std::make_shared<std::vector<SessionVO>>();
        SqlStatement* stmt = reader->execute(QString::fromLatin1(kDayQueries[day]), {},
                                             appendRecords(loaded, &sessionFromRow));
        QObject::connect(stmt, &SqlStatement::result, stmt,
                         [this, day, loaded](const SqlResult&) { getSessionResult(day, *loaded); });
        QObject::connect(stmt, &SqlStatement::failed, stmt,
                         [this, day](const SqlError& e) { selectSessionError(day, e); });
    }
}

void ConferenceDatabase::getSessionResult(unsigned day, std::vector<SessionVO>& loaded) {
    std::vector<SessionVO>& list = m_data->day(static_cast<int>(day));
    if (list.empty())
        list = std::move(loaded);
    else
        list.insert(list.end(), loaded.begin(), loaded.end());
    dayEnded();
}

void ConferenceDatabase::selectSessionError(unsigned day, const SqlError& error) {
    m_log(QStringLiteral("sessions of day %1 not loaded: %2").arg(day).arg(describe(error)));
    dayEnded();
}

void ConferenceDatabase::dayEnded() {
    if (++m_loadIndex < 4)
        return;
    for (platform::SqlConnection* reader : m_dayReaders)
        reader->deleteLater(); // not while its statement's outcome is being delivered
    m_dayReaders.clear();
    loadEnded();
}

void ConferenceDatabase::loadEnded() {
    if (--m_loadsRunning == 0)
        std::exchange(m_loaded, nullptr)();
}

void ConferenceDatabase::updateFavorite(const SessionVO& session, std::function<void()> onSaved,
                                        std::function<void(const SqlError&)> onError) {
    if (m_favouriteChanged)
        m_favouriteChanged();
    SqlStatement* stmt = m_sessionDBConn.execute(
        QStringLiteral("UPDATE sessions SET favorite = :fav WHERE sessionID = :sessionID"),
        {{":fav", SqlValue::fromInteger(session.favorite ? 1 : 0)},
         {":sessionID", SqlValue::fromInteger(session.sessionID)}});
    QObject::connect(stmt, &SqlStatement::result, stmt,
                     [onSaved = std::move(onSaved)](const SqlResult&) { onSaved(); });
    QObject::connect(stmt, &SqlStatement::failed, stmt, std::move(onError));
}
