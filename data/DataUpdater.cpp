#include "DataUpdater.h"

#include "ChangeRecords.h"
#include "Services.h"
#include "net/HttpClient.h"
#include "sql/SqlConnection.h"
#include "system/Activity.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <utility>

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

// An element of this size is built, and its statements made, within a few milliseconds; a larger
// one is left to the reading thread. The server's elements are a few kilobytes.
constexpr qsizetype kBuiltAtOnce = qsizetype{256} * 1024;
// How long a run of elements that call for no statement holds the event thread at a time.
constexpr qint64 kSliceNs = qint64{4} * 1000 * 1000;

} // namespace

DataUpdater::DataUpdater(platform::Services& services, platform::SqlConnection& sessions,
                         platform::SqlConnection& speakers, Hooks hooks)
    : m_services(services)
    , m_sessionDB(sessions)
    , m_speakerDB(speakers)
    , m_hooks(std::move(hooks))
    , m_reading(services.activity) {}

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
    // Checking the form of a large file takes many frames.
    m_reading.run<ReadFile>([answer] { return readFile(answer); },
                            [this](ReadFile& file) { updateDataRead(file); });
}

DataUpdater::ReadFile DataUpdater::readFile(const QByteArray& answer) {
    std::optional<UpdateDocument> read = UpdateDocument::read(answer);
    if (!read)
        return {};
    ReadFile file{nullptr, read->childrenNamed(QStringLiteral("session")),
                  read->childrenNamed(QStringLiteral("speakerData"))};
    file.document = std::make_shared<const UpdateDocument>(std::move(*read));
    return file;
}

void DataUpdater::updateDataRead(ReadFile& file) {
    updateDataXML = std::move(file.document);
    updateData = std::move(file.sessions);
    m_speakerElements = std::move(file.speakers);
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
    m_numberofUpdates = static_cast<unsigned>(updateData.size());
    m_updateIndex = 0;
    if (m_numberofUpdates == 0) {
        checkForSpeakerUpdates();
        return;
    }
    if (m_hooks.sessionsReady)
        m_hooks.sessionsReady([this] { beginSessionPhase(); });
    else
        beginSessionPhase();
}

void DataUpdater::beginSessionPhase() {
    // The records of how the session actions change the programme are written by the session
    // connection as each statement runs, under this update's number.
    run(
        m_sessionDB, {ChangeRecords::kBeginUpdate, {}},
        [this](const SqlResult&) { processUpdate(kSessionPhase); },
        [this](const SqlError& e) {
            m_services.log(QStringLiteral("the changes of this update are not recorded: %1").arg(e.message));
            processUpdate(kSessionPhase);
        });
}

void DataUpdater::endSessionPhase() {
    // Nothing after the session actions is a change of the programme. Its outcome is of no
    // interest: the connection's own table goes with the connection anyway.
    m_sessionDB.execute(ChangeRecords::kEndUpdate);
    checkForSpeakerUpdates();
}

// The two phases run the same steps, each on its own connection with its own statements;
// after the last element, or a failed statement, the session phase goes on to the speakers
// and the speaker phase to the load.
const DataUpdater::Phase DataUpdater::kSessionPhase{
    true,     sessionUpdate, sessionDelete, sessionLookup, sessionInsert, &DataUpdater::endSessionPhase,
    "session"};
const DataUpdater::Phase DataUpdater::kSpeakerPhase{
    false, speakerUpdate, speakerDelete, speakerLookup, speakerInsert, &DataUpdater::finish, "speaker"};

DataUpdater::Prepared DataUpdater::prepare(const Phase& phase, const XmlElement& element) {
    Prepared prepared{actionOf(element), {}, {}};
    switch (prepared.action) {
    case UpdateAction::Update:
        prepared.statement = phase.update(element);
        break;
    case UpdateAction::Delete:
        prepared.statement = phase.remove(element);
        break;
    case UpdateAction::Add:
        prepared.statement = phase.lookup(element);
        prepared.insert = phase.insert(element);
        break;
    case UpdateAction::Other:
        break;
    }
    return prepared;
}

void DataUpdater::prepareNext(const Phase& phase, qsizetype position) {
    m_next = Next{position, false, {}, 0, nullptr};
    if (updateDataXML->childSize(position) <= kBuiltAtOnce) {
        m_next.prepared = prepare(phase, updateDataXML->child(position));
        m_next.ready = true;
        return;
    }
    const quint64 job = m_next.job = ++m_jobs;
    m_reading.run<Prepared>(
        [document = updateDataXML, &phase, position] { return prepare(phase, document->child(position)); },
        [this, job](Prepared& prepared) {
            // A job that the phase has moved on from since is dropped.
            if (m_next.job != job)
                return;
            m_next.prepared = std::move(prepared);
            m_next.ready = true;
            if (const Phase* waiting = std::exchange(m_next.waiting, nullptr))
                processUpdate(*waiting);
        });
}

void DataUpdater::resumeLater(const Phase& phase) {
    m_services.activity.begin();
    QTimer::singleShot(0, &m_context, [this, &phase] {
        m_services.activity.end();
        processUpdate(phase);
    });
}

void DataUpdater::processUpdate(const Phase& phase) {
    QElapsedTimer slice;
    slice.start();
    for (; m_updateIndex < m_numberofUpdates; ++m_updateIndex) {
        const qsizetype position = updateData.at(static_cast<qsizetype>(m_updateIndex));
        if (m_next.position != position)
            prepareNext(phase, position);
        if (!m_next.ready) {
            m_next.waiting = &phase;
            return;
        }
        m_current = std::move(m_next.prepared);
        m_next = Next{};
        if (m_current.action == UpdateAction::Other) {
            // An action the app does not know changes nothing; the next element follows.
            if (slice.nsecsElapsed() > kSliceNs) {
                ++m_updateIndex;
                resumeLater(phase);
                return;
            }
            continue;
        }
        platform::SqlConnection& db = connectionOf(phase);
        auto failed = [this, &phase](const SqlError& e) { updateDBError(phase, e); };
        if (m_current.action == UpdateAction::Add)
            run(
                db, m_current.statement, [this, &phase](const SqlResult& r) { checkAdd(phase, r); }, failed);
        else
            run(
                db, m_current.statement,
                [this, &phase](const SqlResult& r) {
                    recordChanged(phase, m_current.statement, r);
                    getNextUpdate(phase);
                },
                failed);
        // While the statement runs on its connection's thread.
        if (m_updateIndex + 1 < m_numberofUpdates)
            prepareNext(phase, updateData.at(static_cast<qsizetype>(m_updateIndex) + 1));
        return;
    }
    (this->*phase.then)();
}

void DataUpdater::checkAdd(const Phase& phase, const SqlResult& result) {
    // An add never changes what exists.
    if (!result.rows.isEmpty()) {
        getNextUpdate(phase);
        return;
    }
    run(
        connectionOf(phase), m_current.insert,
        [this, &phase](const SqlResult& r) {
            recordChanged(phase, m_current.insert, r);
            getNextUpdate(phase);
        },
        [this, &phase](const SqlError& e) { updateDBError(phase, e); });
}

void DataUpdater::recordChanged(const Phase& phase, const UpdateStatement& statement,
                                const SqlResult& result) {
    if (!m_changed || result.rowsAffected == 0)
        return;
    const QString key = phase.sessions ? QStringLiteral(":sessionID") : QStringLiteral(":speaker_id");
    for (const auto& [name, value] : statement.params) {
        if (name == key) {
            m_changed({phase.sessions, value});
            return;
        }
    }
}

void DataUpdater::getNextUpdate(const Phase& phase) {
    ++m_updateIndex;
    processUpdate(phase);
}

void DataUpdater::updateDBError(const Phase& phase, const SqlError& error) {
    m_services.log(
        QStringLiteral("%1 update %2 not applied: %3").arg(phase.what).arg(m_updateIndex).arg(error.message));
    (this->*phase.then)();
}

void DataUpdater::checkForSpeakerUpdates() {
    m_state = State::Speakers;
    updateData = std::move(m_speakerElements);
    m_numberofUpdates = static_cast<unsigned>(updateData.size());
    m_updateIndex = 0;
    if (m_numberofUpdates > 0)
        processUpdate(kSpeakerPhase);
    else
        finish();
}
