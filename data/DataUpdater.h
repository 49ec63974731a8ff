#pragma once

#include "UpdateDocument.h"
#include "UpdateFile.h"

#include <QString>
#include <functional>
#include <optional>

namespace platform {
class HttpRequest;
struct HttpError;
class SqlConnection;
class SqlStatement;
struct SqlError;
struct SqlResult;
struct Services;
} // namespace platform

// Brings the two databases up to date from the conference data server before the load:
// "timecheck.xml", then when it calls for it "updates.xml", whose session actions and then
// speaker actions are applied one statement at a time.
//
// Completion contract: `checkForUpdates` ends, by every path (no network, a failed or slow
// request, a malformed file, a failed statement), in exactly one call of the `done` hook (the
// load). Statements applied before a failure stay applied; nothing is shown to the attendee.
class DataUpdater {
public:
    enum class State { Idle, TimeCheck, UpdateFile, Sessions, Speakers, Done };

    struct Hooks {
        std::function<bool()> checkNetwork;
        std::function<void(const QString&)> statusText;
        std::function<void()> done; // loadSpeakerData
    };

    DataUpdater(platform::Services& services, platform::SqlConnection& sessions,
                platform::SqlConnection& speakers, Hooks hooks);

    void checkForUpdates(const QString& updateURL, const std::optional<QDateTime>& updateTimeStamp);

    State state() const { return m_state; }
    static QString stateName(State state);
    unsigned updateIndex = 0;
    unsigned numberofUpdates = 0;

private:
    void updateTimeCheck_complete(const QByteArray& answer);
    void updateDataLoad_complete(const QByteArray& answer);
    void errorHandler(const platform::HttpError& error);
    struct Phase {
        bool sessions; // on the session database, else the speaker database
        UpdateStatement (*update)(const XmlElement&);
        UpdateStatement (*remove)(const XmlElement&);
        UpdateStatement (*lookup)(const XmlElement&);
        UpdateStatement (*insert)(const XmlElement&);
        void (DataUpdater::*then)();
        const char* what;
    };
    static const Phase kSessionPhase;
    static const Phase kSpeakerPhase;

    void updateConferenceData();
    void checkForSpeakerUpdates();
    // The steps of either phase: process the element at updateIndex, check an add's lookup,
    // move to the next element, and give up the phase on a failed statement.
    void processUpdate(const Phase& phase);
    void checkAdd(const Phase& phase, const platform::SqlResult& result);
    void getNextUpdate(const Phase& phase);
    void updateDBError(const Phase& phase, const platform::SqlError& error);
    void finish();
    platform::SqlConnection& connectionOf(const Phase& phase) {
        return phase.sessions ? m_sessionDB : m_speakerDB;
    }

    platform::HttpRequest* fetch(const QString& file, qint64 maxBytes);
    // Runs the statement; its result goes to `next`, its error to `failed`.
    void run(platform::SqlConnection& connection, const UpdateStatement& statement,
             std::function<void(const platform::SqlResult&)> next,
             std::function<void(const platform::SqlError&)> failed);

    platform::Services& m_services;
    platform::SqlConnection& m_sessionDB;
    platform::SqlConnection& m_speakerDB;
    Hooks m_hooks;
    State m_state = State::Idle;
    QString m_updateURL;
    std::optional<QDateTime> m_updateTimeStamp;
    std::optional<UpdateDocument> updateDataXML;
    // The positions of the phase's elements among the root's children, and the element being
    // applied (an add reads it twice: the lookup, then the insert).
    QList<qsizetype> updateData;
    XmlElement m_element;
    // The phase's next element, built while the statement of the one before runs.
    XmlElement m_next;
    qsizetype m_nextAt = -1;
    const XmlElement& elementAt(qsizetype position);
    void buildNext();
};
