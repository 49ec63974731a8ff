#include "DataUpdater.h"

#include "Services.h"
#include "net/HttpClient.h"
#include "sql/SqlConnection.h"

#include <QUrl>

using platform::HttpRequest;
using platform::SqlError;
using platform::SqlResult;
using platform::SqlStatement;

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

HttpRequest* DataUpdater::fetch(const QString& file) {
    // Any failure of a request is no update: the load goes on with the data already there.
    HttpRequest* request = m_services.http.get(QUrl(m_updateURL + file));
    QObject::connect(request, &HttpRequest::ioError, request, [this](const QString& e) { errorHandler(e); });
    QObject::connect(request, &HttpRequest::securityError, request,
                     [this](const QString& e) { errorHandler(e); });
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
    updateTimeStampURL_Loader = fetch(QStringLiteral("timecheck.xml"));
    QObject::connect(updateTimeStampURL_Loader, &HttpRequest::completed, updateTimeStampURL_Loader,
                     [this](const QString& answer) { updateTimeCheck_complete(answer); });
}

void DataUpdater::errorHandler(const QString& error) {
    m_services.log(QStringLiteral("no update from the conference data server: %1").arg(error));
    finish();
}

void DataUpdater::updateTimeCheck_complete(const QString& answer) {
    const std::optional<XmlElement> updateTimeStampXML = parseXml(answer);
    const std::optional<QDateTime> server =
        updateTimeStampXML ? serverTimeStamp(*updateTimeStampXML) : std::nullopt;
    if (!server || !updateNeeded(m_updateTimeStamp, *server)) {
        finish();
        return;
    }
    m_hooks.statusText(QStringLiteral("Loading Updates..."));
    m_state = State::UpdateFile;
    updateData_Loader = fetch(QStringLiteral("updates.xml"));
    QObject::connect(updateData_Loader, &HttpRequest::completed, updateData_Loader,
                     [this](const QString& answer) { updateDataLoad_complete(answer); });
}

void DataUpdater::updateDataLoad_complete(const QString& answer) {
    m_hooks.statusText(QStringLiteral("Updating..."));
    updateDataXML = parseXml(answer);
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
    (&connection == &m_sessionDB ? updateSessionStmt : updateSpeakerStmt) = stmt;
    QObject::connect(stmt, &SqlStatement::result, stmt, std::move(next));
    QObject::connect(stmt, &SqlStatement::failed, stmt, std::move(failed));
}

void DataUpdater::updateConferenceData() {
    m_state = State::Sessions;
    updateData = updateDataXML->childrenNamed(QStringLiteral("session"));
    numberofUpdates = static_cast<unsigned>(updateData.size());
    updateIndex = 0;
    if (numberofUpdates > 0)
        processSessionUpdate();
    else
        checkForSpeakerUpdates();
}

void DataUpdater::processSessionUpdate() {
    const XmlElement& session = *updateData.at(static_cast<qsizetype>(updateIndex));
    auto next = [this](const SqlResult&) { getNextSessionUpdate(); };
    auto failed = [this](const SqlError& e) { updateSessionDBError(e); };
    switch (actionOf(session)) {
    case UpdateAction::Update:
        run(m_sessionDB, sessionUpdate(session), next, failed);
        break;
    case UpdateAction::Delete:
        run(m_sessionDB, sessionDelete(session), next, failed);
        break;
    case UpdateAction::Add:
        run(
            m_sessionDB, sessionLookup(session), [this](const SqlResult& r) { checkSessionAdd(r); }, failed);
        break;
    case UpdateAction::Other:
        // An action the app does not know changes nothing; the next element follows.
        getNextSessionUpdate();
        break;
    }
}

void DataUpdater::checkSessionAdd(const SqlResult& result) {
    if (!result.rows.isEmpty()) {
        getNextSessionUpdate();
        return;
    }
    const XmlElement& session = *updateData.at(static_cast<qsizetype>(updateIndex));
    run(
        m_sessionDB, sessionInsert(session), [this](const SqlResult&) { getNextSessionUpdate(); },
        [this](const SqlError& e) { updateSessionDBError(e); });
}

void DataUpdater::getNextSessionUpdate() {
    ++updateIndex;
    if (updateIndex < numberofUpdates)
        processSessionUpdate();
    else
        checkForSpeakerUpdates();
}

void DataUpdater::updateSessionDBError(const SqlError& error) {
    m_services.log(QStringLiteral("session update %1 not applied: %2").arg(updateIndex).arg(error.message));
    checkForSpeakerUpdates();
}

void DataUpdater::checkForSpeakerUpdates() {
    m_state = State::Speakers;
    updateData = updateDataXML->childrenNamed(QStringLiteral("speakerData"));
    numberofUpdates = static_cast<unsigned>(updateData.size());
    updateIndex = 0;
    if (numberofUpdates > 0)
        processSpeakerUpdate();
    else
        finish();
}

void DataUpdater::processSpeakerUpdate() {
    const XmlElement& speaker = *updateData.at(static_cast<qsizetype>(updateIndex));
    auto next = [this](const SqlResult&) { getNextSpeakerUpdate(); };
    auto failed = [this](const SqlError& e) { updateSpeakerDBError(e); };
    switch (actionOf(speaker)) {
    case UpdateAction::Update:
        run(m_speakerDB, speakerUpdate(speaker), next, failed);
        break;
    case UpdateAction::Delete:
        run(m_speakerDB, speakerDelete(speaker), next, failed);
        break;
    case UpdateAction::Add:
        run(
            m_speakerDB, speakerLookup(speaker), [this](const SqlResult& r) { checkSpeakerAdd(r); }, failed);
        break;
    case UpdateAction::Other:
        getNextSpeakerUpdate();
        break;
    }
}

void DataUpdater::checkSpeakerAdd(const SqlResult& result) {
    if (!result.rows.isEmpty()) {
        getNextSpeakerUpdate();
        return;
    }
    const XmlElement& speaker = *updateData.at(static_cast<qsizetype>(updateIndex));
    run(
        m_speakerDB, speakerInsert(speaker), [this](const SqlResult&) { getNextSpeakerUpdate(); },
        [this](const SqlError& e) { updateSpeakerDBError(e); });
}

void DataUpdater::getNextSpeakerUpdate() {
    ++updateIndex;
    if (updateIndex < numberofUpdates)
        processSpeakerUpdate();
    else
        finish();
}

void DataUpdater::updateSpeakerDBError(const SqlError& error) {
    m_services.log(QStringLiteral("speaker update %1 not applied: %2").arg(updateIndex).arg(error.message));
    finish();
}
