#include "DataUpdater.h"

#include "Services.h"
#include "net/HttpClient.h"
#include "sql/SqlConnection.h"

#include <QUrl>

using platform::HttpRequest;
using platform::SqlError;
using platform::SqlResult;
using platform::SqlStatement;

namespace {

// Far beyond any real file, and below what would strain the device: a time stamp file is one
// short line; the update file of a whole programme of a hundred sessions, every one changed, is
// under 200 KB, that of the largest programme (10,000 sessions, 2,000 speakers) about 20 MB,
// and a hundred thousand actions about 100 MB. Read element by element, a file costs about its
// size while it is applied, or three times its size when it is not plain XML.
constexpr qint64 kTimeCheckMaxBytes = qint64{64} * 1024;
constexpr qint64 kUpdateFileMaxBytes = qint64{128} * 1024 * 1024;

} // namespace

DataUpdater::DataUpdater(platform::Services& services, platform::SqlConnection& sessions,
                         platform::SqlConnection& speakers, Hooks hooks)
    : m_services(services)
    , m_sessionDB(sessions)
    , m_speakerDB(speakers)
    , m_hooks(std::move(hooks)) {}

QString DataUpdater::stateName(State state) {
    switch (state) {
    case State::Idle:
        return QStringLiteral("idle");
    case State::TimeCheck:
        return QStringLiteral("timeCheck");
    case State::UpdateFile:
        return QStringLiteral("updateFile");
    case State::Sessions:
        return QStringLiteral("sessions");
    case State::Speakers:
        return QStringLiteral("speakers");
    case State::Done:
        break;
    }
    return QStringLiteral("done");
}

void DataUpdater::finish() {
    m_state = State::Done;
    m_hooks.done();
}

HttpRequest* DataUpdater::fetch(const QString& file, qint64 maxBytes) {
    // Any failure of a request is no update: the load goes on with the data already there.
    HttpRequest* request = m_services.http.get(QUrl(m_updateURL + file), maxBytes);
    QObject::connect(request, &HttpRequest::failed, request,
                     [this](const platform::HttpError& e) { errorHandler(e); });
    return request;
}

void DataUpdater::checkForUpdates(const QString& updateURL, const std::optional<QDateTime>& updateTimeStamp) {
    m_updateURL = updateURL;
    m_updateTimeStamp = updateTimeStamp;
    if (!m_hooks.checkNetwork()) {
        finish();
        return;
    }
    m_state = State::TimeCheck;
    HttpRequest* updateTimeStampURL_Loader = fetch(QStringLiteral("timecheck.xml"), kTimeCheckMaxBytes);
    QObject::connect(updateTimeStampURL_Loader, &HttpRequest::completed, updateTimeStampURL_Loader,
                     [this](const QByteArray& answer) { updateTimeCheck_complete(answer); });
}

void DataUpdater::errorHandler(const platform::HttpError& error) {
    m_services.log(QStringLiteral("no update from the conference data server: %1").arg(error.message));
    finish();
}

void DataUpdater::updateTimeCheck_complete(const QByteArray& answer) {
    const std::optional<XmlElement> updateTimeStampXML = parseXml(answer);
    const std::optional<QDateTime> server =
        updateTimeStampXML ? serverTimeStamp(*updateTimeStampXML) : std::nullopt;
    if (!server || !updateNeeded(m_updateTimeStamp, *server)) {
        finish();
        return;
    }
    m_hooks.statusText(QStringLiteral("Loading Updates..."));
    m_state = State::UpdateFile;
    HttpRequest* updateData_Loader = fetch(QStringLiteral("updates.xml"), kUpdateFileMaxBytes);
    QObject::connect(updateData_Loader, &HttpRequest::completed, updateData_Loader,
                     [this](const QByteArray& answer) { updateDataLoad_complete(answer); });
}

void DataUpdater::updateDataLoad_complete(const QByteArray& answer) {
    m_hooks.statusText(QStringLiteral("Updating..."));
    updateDataXML = UpdateDocument::read(answer);
    if (!updateDataXML) {
        m_services.log(
            QStringLiteral("the update file of the conference data server is not well-formed XML"));
        finish();
        return;
    }
    updateConferenceData();
}

void DataUpdater::run(platform::SqlConnection& connection, const UpdateStatement& statement,
                      std::function<void(const SqlResult&)> next,
                      std::function<void(const SqlError&)> failed) {
    SqlStatement* stmt = connection.execute(statement.text, statement.params);
    QObject::connect(stmt, &SqlStatement::result, stmt, std::move(next));
    QObject::connect(stmt, &SqlStatement::failed, stmt, std::move(failed));
}

void DataUpdater::updateConferenceData() {
    m_state = State::Sessions;
    updateData = updateDataXML->childrenNamed(QStringLiteral("session"));
    numberofUpdates = static_cast<unsigned>(updateData.size());
    updateIndex = 0;
    if (numberofUpdates > 0)
        processUpdate(kSessionPhase);
    else
        checkForSpeakerUpdates();
}

// The two phases run the same steps, each on its own connection with its own statements;
// after the last element, or a failed statement, the session phase goes on to the speakers
// and the speaker phase to the load.
const DataUpdater::Phase DataUpdater::kSessionPhase{true,          sessionUpdate,
                                                    sessionDelete, sessionLookup,
                                                    sessionInsert, &DataUpdater::checkForSpeakerUpdates,
                                                    "session"};
const DataUpdater::Phase DataUpdater::kSpeakerPhase{
    false, speakerUpdate, speakerDelete, speakerLookup, speakerInsert, &DataUpdater::finish, "speaker"};

const XmlElement& DataUpdater::elementAt(qsizetype position) {
    if (m_nextAt == position) {
        m_element = std::move(m_next);
        m_nextAt = -1;
    } else {
        m_element = updateDataXML->child(position);
    }
    return m_element;
}

void DataUpdater::buildNext() {
    const auto next = static_cast<qsizetype>(updateIndex) + 1;
    if (next < updateData.size()) {
        m_nextAt = updateData.at(next);
        m_next = updateDataXML->child(m_nextAt);
    }
}

void DataUpdater::processUpdate(const Phase& phase) {
    const XmlElement& element = elementAt(updateData.at(static_cast<qsizetype>(updateIndex)));
    platform::SqlConnection& db = connectionOf(phase);
    auto next = [this, &phase](const SqlResult&) { getNextUpdate(phase); };
    auto failed = [this, &phase](const SqlError& e) { updateDBError(phase, e); };
    switch (actionOf(element)) {
    case UpdateAction::Update:
        run(db, phase.update(element), next, failed);
        break;
    case UpdateAction::Delete:
        run(db, phase.remove(element), next, failed);
        break;
    case UpdateAction::Add:
        run(
            db, phase.lookup(element), [this, &phase](const SqlResult& r) { checkAdd(phase, r); }, failed);
        break;
    case UpdateAction::Other:
        // An action the app does not know changes nothing; the next element follows.
        getNextUpdate(phase);
        return;
    }
    // While the statement runs on its connection's thread.
    buildNext();
}

void DataUpdater::checkAdd(const Phase& phase, const SqlResult& result) {
    // An add never changes what exists.
    if (!result.rows.isEmpty()) {
        getNextUpdate(phase);
        return;
    }
    run(
        connectionOf(phase), phase.insert(m_element),
        [this, &phase](const SqlResult&) { getNextUpdate(phase); },
        [this, &phase](const SqlError& e) { updateDBError(phase, e); });
}

void DataUpdater::getNextUpdate(const Phase& phase) {
    ++updateIndex;
    if (updateIndex < numberofUpdates)
        processUpdate(phase);
    else
        (this->*phase.then)();
}

void DataUpdater::updateDBError(const Phase& phase, const SqlError& error) {
    m_services.log(
        QStringLiteral("%1 update %2 not applied: %3").arg(phase.what).arg(updateIndex).arg(error.message));
    (this->*phase.then)();
}

void DataUpdater::checkForSpeakerUpdates() {
    m_state = State::Speakers;
    updateData = updateDataXML->childrenNamed(QStringLiteral("speakerData"));
    numberofUpdates = static_cast<unsigned>(updateData.size());
    updateIndex = 0;
    if (numberofUpdates > 0)
        processUpdate(kSpeakerPhase);
    else
        finish();
}
