#pragma once

#include "OffThread.h"
#include "UpdateDocument.h"
#include "UpdateFile.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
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
//
// The update file is read for its form away from the event thread, and so is every element too
// large to build within a frame; the updater waits for them as for a statement. A run of
// elements that call for no statement is gone through in slices, a frame's worth at a time.
class DataUpdater {
public:
    enum class State { Idle, TimeCheck, UpdateFile, Sessions, Speakers, Done };

    struct Hooks {
        std::function<bool()> checkNetwork;
        std::function<void(const QString&)> statusText;
        std::function<void()> done; // loadSpeakerData
        // Hands over to the session actions once the records of how they change the programme
        // can be written beside them; at once when it is not given.
        std::function<void(std::function<void()>)> sessionsReady = {};
    };

    DataUpdater(platform::Services& services, platform::SqlConnection& sessions,
                platform::SqlConnection& speakers, Hooks hooks);

    void checkForUpdates(const QString& updateURL, const std::optional<QDateTime>& updateTimeStamp);

    // A record that an applied action changed: a session or a speaker, by the key its statement
    // used.
    struct RecordChange {
        bool session; // else a speaker
        platform::SqlValue key;
    };
    // Called on the event thread for every statement that changed a record (an update or a
    // delete that found its row, an add that inserted one), as the update goes.
    void whenRecordChanged(std::function<void(const RecordChange&)> changed) {
        m_changed = std::move(changed);
    }

    State state() const { return m_state; }
    static QString stateName(State state);
    // The element of the phase under way being applied, and how many the phase has.
    unsigned updateIndex() const { return m_updateIndex; }
    unsigned numberofUpdates() const { return m_numberofUpdates; }

private:
    void updateTimeCheck_complete(const QByteArray& answer);
    void updateDataLoad_complete(const QByteArray& answer);
    // The update file as it is read away from the event thread: its form checked, and the
    // positions of the elements of each phase found.
    struct ReadFile {
        std::shared_ptr<const UpdateDocument> document;
        QList<qsizetype> sessions;
        QList<qsizetype> speakers;
    };
    static ReadFile readFile(const QByteArray& answer);
    void updateDataRead(ReadFile& file);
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

    // What an element calls for: its action, and its statement (the lookup, for an add) and an
    // add's insert.
    struct Prepared {
        UpdateAction action = UpdateAction::Other;
        UpdateStatement statement;
        UpdateStatement insert;
    };
    static Prepared prepare(const Phase& phase, const XmlElement& element);

    void updateConferenceData();
    void beginSessionPhase();
    void endSessionPhase();
    void checkForSpeakerUpdates();
    // The steps of either phase: process the element at updateIndex, check an add's lookup,
    // move to the next element, and give up the phase on a failed statement.
    void processUpdate(const Phase& phase);
    void checkAdd(const Phase& phase, const platform::SqlResult& result);
    void getNextUpdate(const Phase& phase);
    void updateDBError(const Phase& phase, const platform::SqlError& error);
    void recordChanged(const Phase& phase, const UpdateStatement& statement,
                       const platform::SqlResult& result);
    void finish();
    // Starts preparing the element at a position of the document, as the next to apply.
    void prepareNext(const Phase& phase, qsizetype position);
    void resumeLater(const Phase& phase);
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
    std::function<void(const RecordChange&)> m_changed;
    State m_state = State::Idle;
    unsigned m_updateIndex = 0;
    unsigned m_numberofUpdates = 0;
    QString m_updateURL;
    std::optional<QDateTime> m_updateTimeStamp;
    // Shared with the reading thread while it builds an element.
    std::shared_ptr<const UpdateDocument> updateDataXML;
    QList<qsizetype> m_speakerElements;
    // The positions of the phase's elements among the root's children, and what the element
    // being applied calls for (an add's insert follows its lookup).
    QList<qsizetype> updateData;
    Prepared m_current;
    // The phase's next element, prepared while the statement of the one before runs: at once
    // when it is small, else on the reading thread, whose job it then waits for.
    struct Next {
        qsizetype position = -1;
        bool ready = false;
        Prepared prepared;
        quint64 job = 0;
        const Phase* waiting = nullptr; // the phase to resume once it is ready
    };
    Next m_next;
    quint64 m_jobs = 0;
    OffThread m_reading;
    // What a slice that ends early hands the rest of its run to.
    QObject m_context;
};
