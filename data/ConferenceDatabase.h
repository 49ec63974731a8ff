#pragma once

#include "ChangeRecords.h"
#include "ConferenceData.h"
#include "ProgrammeRestore.h"
#include "sql/SqlConnection.h"
#include "system/EarlyInstall.h"

#include <QPointer>
#include <functional>

namespace platform {
struct Services;
}

// The two local databases: installed into storage on the first run, opened at start-up, loaded
// once into the in-memory lists, and written when the attendee stars a session.
//
// A database of storage that fails its check at start is restored from the package's copy
// (ProgrammeRestore): set aside, installed again, and the favourites that could be read from it
// starred again before the load.
//
// The session file keeps the change records (ChangeRecords), read with the programme.
//
// Completion contract of the start-up chain: `moveDatabases` ends in exactly one call of the
// `bothOpen` hand-over (with whatever opened), and `loadSpeakerData` in exactly one call of
// `loaded`, whatever fails on the way. Each failure writes one diagnostic line and the chain
// goes on with the next step, so the app reaches the main menu with what could be loaded.
class ConferenceDatabase {
public:
    struct Hooks {
        std::function<void()> bothOpen;                 // the updater's turn (checkForUpdates)
        std::function<void()> loaded;                   // goMainMenu
        std::function<void(const QString&)> statusText; // the loading dialog's status line
    };

    ConferenceDatabase(platform::Services& services, ConferenceData& data, Hooks hooks);

    platform::SqlConnection speakerDBConn;
    platform::SqlConnection sessionDBConn;
    QString speakerDBFile;
    QString sessionDBFile;
    QPointer<platform::SqlStatement> selectStmt;
    QPointer<platform::SqlStatement> updateStmt;
    unsigned loadIndex = 0; // the days loaded (or failed) so far; 4 once the sessions are in

    void moveDatabases();
    void loadSpeakerData();
    // Runs the favourite statement for the record's current `favorite`; the outcome goes to
    // the given handlers (exactly one of them runs). Whoever follows the stars is told first.
    void updateFavorite(const SessionVO& session, std::function<void()> onSaved,
                        std::function<void(const platform::SqlError&)> onError);
    void onFavouriteChanged(std::function<void()> changed) { m_favouriteChanged = std::move(changed); }

    // What this start restores, and the favourites it stars again.
    ProgrammeRestore& restore() { return m_restore; }
    // How the updates changed the programme.
    ChangeRecords& changes() { return m_changes; }
    const ChangeRecords& changes() const { return m_changes; }

    static const QString kSpeakerFile;
    static const QString kSessionFile;
    static const platform::DatabaseFile kSpeakerDatabase;
    static const platform::DatabaseFile kSessionDatabase;

private:
    QString install(const platform::DatabaseFile& file);
    // The favourites of a restored session file starred again, once the updates are in; then
    // the load.
    void carryFavourites();
    void readProgramme();
    void openSpeakerDatabaseConnection();
    void openSessionDatabaseConnection();
    void openSessionSuccess();
    void openSpeakerFailure(const platform::SqlError& error);
    void openSessionFailure(const platform::SqlError& error);
    // One of the two files has opened or failed to; the second calls `bothOpen`.
    void openEnded();
    void getSpeakerResult(std::vector<SpeakerVO>& loaded);
    void selectSpeakerError(const platform::SqlError& error);
    void loadSessionData();
    void getSessionResult(unsigned day, std::vector<SessionVO>& loaded);
    void selectSessionError(unsigned day, const platform::SqlError& error);
    // One day's query has ended; after the fourth, the sessions' load has.
    void dayEnded();
    // One of the loads (speakers, sessions, change records) has ended; the last to end calls `loaded`.
    void loadEnded();

    platform::Services& m_services;
    ConferenceData& m_data;
    Hooks m_hooks;
    ProgrammeRestore m_restore;
    ChangeRecords m_changes;
    std::function<void()> m_favouriteChanged;
    int m_opensRunning = 0;
    int m_loadsRunning = 0;
    bool m_sessionsOpen = false;
    std::vector<platform::SqlConnection*> m_dayReaders; // children of sessionDBConn while the days load
};
