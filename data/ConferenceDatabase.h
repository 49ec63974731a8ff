#pragma once

#include "ChangeRecords.h"
#include "ConferenceData.h"
#include "sql/SqlConnection.h"
#include "system/EarlyInstall.h"

#include <QList>
#include <cstdint>
#include <functional>

namespace platform {
class Activity;
}

// The two local databases: opened at start-up, loaded once into the in-memory lists, and
// written when the attendee stars a session. The session file keeps the change records
// (ChangeRecords), read with the programme.
//
// Completion contract: `open`, `starAgain` and `load` each end in exactly one call of their
// `done`, whatever fails on the way; each failure writes one diagnostic line, so that the
// start-up goes on with what could be opened and loaded.
class ConferenceDatabase {
public:
    ConferenceDatabase(platform::Activity& activity, std::function<void(const QString&)> log);

    // Opens the two files side by side, each on its connection's thread; an empty path (a file
    // that could not be installed) stays closed this run.
    void open(const QString& speakerFile, const QString& sessionFile, std::function<void()> done);
    bool sessionsOpen() const { return m_sessionsOpen; }
    // Stars the sessions in one statement: all of them, or none. A favourite that an update has
    // cancelled keeps its star in the record of its cancellation, by a statement of its own.
    void starAgain(const QList<std::uint32_t>& sessionIDs, const std::function<void()>& done);
    // Reads all speakers and the sessions of the four days into the programme's lists, and the
    // change records.
    void load(ConferenceData& data, std::function<void()> done);
    // Runs the favourite statement for the record's current `favorite`; the outcome goes to
    // the given handlers (exactly one of them runs). Whoever follows the stars is told first.
    void updateFavorite(const SessionVO& session, std::function<void()> onSaved,
                        std::function<void(const platform::SqlError&)> onError);
    void onFavouriteChanged(std::function<void()> changed) { m_favouriteChanged = std::move(changed); }

    // How the updates changed the programme.
    ChangeRecords& changes() { return m_changes; }
    const ChangeRecords& changes() const { return m_changes; }

    // The connections, for the updates the data server sends.
    platform::SqlConnection& speakers() { return m_speakerDBConn; }
    platform::SqlConnection& sessions() { return m_sessionDBConn; }

    static const QString kSpeakerFile;
    static const QString kSessionFile;
    static const platform::DatabaseFile kSpeakerDatabase;
    static const platform::DatabaseFile kSessionDatabase;

private:
    void openSpeakerDatabaseConnection(const QString& file);
    void openSessionDatabaseConnection(const QString& file);
    void openSessionSuccess();
    void openSpeakerFailure(const platform::SqlError& error);
    void openSessionFailure(const platform::SqlError& error);
    // One of the two files has opened or failed to; the second calls `done`.
    void openEnded();
    void getSpeakerResult(std::vector<SpeakerVO>& loaded);
    void selectSpeakerError(const platform::SqlError& error);
    void loadSessionData();
    void getSessionResult(unsigned day, std::vector<SessionVO>& loaded);
    void selectSessionError(unsigned day, const platform::SqlError& error);
    // One day's query has ended; after the fourth, the sessions' load has.
    void dayEnded();
    // One of the loads (speakers, sessions, change records) has ended; the last to end calls `done`.
    void loadEnded();

    platform::Activity& m_activity;
    std::function<void(const QString&)> m_log;
    platform::SqlConnection m_speakerDBConn;
    platform::SqlConnection m_sessionDBConn;
    QString m_sessionDBFile;
    ChangeRecords m_changes;
    std::function<void()> m_favouriteChanged;
    bool m_sessionsOpen = false;
    std::function<void()> m_opened;
    int m_opensRunning = 0;
    ConferenceData* m_data = nullptr;
    std::function<void()> m_loaded;
    int m_loadsRunning = 0;
    unsigned m_loadIndex = 0; // the days loaded (or failed) so far; 4 once the sessions are in
    std::vector<platform::SqlConnection*>
        m_dayReaders; // children of the session connection while the days load
};
