#pragma once

#include "DataUpdater.h"
#include "ProgrammeRestore.h"

#include <QString>
#include <cstddef>
#include <functional>

class AttendeeStore;
class ConferenceDatabase;
class SearchIndex;
struct ConferenceData;

namespace platform {
struct Services;
}

// The app's start, from the programme's files to the main menu, as a table of phases run one
// after the other: the database files installed (copied when missing, checked when present, a
// damaged one set aside and installed again), both opened, the updates of the conference data
// server applied (its time check, then its update file; the search index hears the records
// they change), the favourites of a damaged programme starred again, the programme loaded, the
// notice of a restore made ready, the search index brought up to date, and the main menu.
//
// Completion contract: each phase ends, by every path (no network, a failed request or
// statement, a file that cannot be installed, opened or read), in exactly one call of `next`;
// each failure writes one diagnostic line and the start goes on, so that the app reaches the
// main menu with what it could load. The last phase hands over to the shell's `ready`, once.
class Startup {
public:
    // What the start asks of the app's shell.
    struct Shell {
        std::function<bool()> checkNetwork;
        std::function<void(const QString&)> statusText; // the loading dialog's status line
        std::function<void()> ready;                    // goMainMenu
    };

    Startup(platform::Services& services, ConferenceData& data, ConferenceDatabase& database,
            SearchIndex& search, AttendeeStore& store, Shell shell);

    void run();

    const DataUpdater& updater() const { return m_updater; }
    // What the main menu tells on its first showing after a restore (empty: nothing); the
    // restore is over once it has been taken.
    QString takeRestoreNotice();

private:
    // A phase: it ends, by every path, in one call of `next`.
    using Phase = void (*)(Startup& startup);
    static const Phase kPhases[];

    void next();
    void installDatabases();
    QString install(const platform::DatabaseFile& file);
    void openDatabases();
    void checkForUpdates();
    void announceLoad();
    void starFavouritesAgain();
    void loadProgramme();
    void prepareRestoreNotice();
    void catchUpSearch();
    void showMainMenu();

    platform::Services& m_services;
    ConferenceData& m_data;
    ConferenceDatabase& m_database;
    SearchIndex& m_search;
    AttendeeStore& m_store;
    Shell m_shell;
    ProgrammeRestore m_restore;
    DataUpdater m_updater;
    std::size_t m_phase = 0;
    // Where the two files are in storage; empty for one that could not be installed.
    QString m_speakerFile;
    QString m_sessionFile;
    QString m_restoreNotice;
};
