#pragma once

#include "Outcome.h"
#include "system/AppFolders.h"
#include "system/EarlyInstall.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// A database of storage that fails its check at start is set aside beside it, under a name of
// its own (for a person to recover what it holds), and the package's copy is installed in its
// place; the updates are then applied to it as on a first run, and the favourites that can still
// be read from a damaged session file are starred again in it.
//
// What a restore needs in order to go on (the files restored, the favourites read) is recorded
// in storage before anything is moved, and the record stays until the attendee has been told: a
// restore that a stop cuts short at any moment goes on at the next start, and no favourite that
// could be read is lost on the way.
class ProgrammeRestore {
public:
    struct Favourite {
        std::uint32_t sessionID = 0;
        QString title;
    };

    ProgrammeRestore(platform::AppFolders folders, std::function<void(const QString&)> log);

    // Reads the record of a restore that an earlier start began and did not tell (at start).
    void resume();
    // Reads what it can of a damaged file's favourites (a session file's), records them, and
    // moves the file with its write-ahead log aside: storage then lacks it, for the package's
    // copy to be installed. The name it now has, or why it stays where it is.
    platform::Outcome<QString> setAside(const platform::DatabaseFile& file);

    // Whether this start restores a database (or goes on with a restore that a stop cut short).
    bool underWay() const { return !m_files.isEmpty(); }
    bool restored(const QString& file) const { return m_files.contains(file); }
    // The favourites read from damaged session files, to star again once the updates are in.
    const QList<Favourite>& favourites() const { return m_favourites; }
    // False when pages of a damaged session file could not be read: favourites may have been on
    // them.
    bool favouritesWhole() const { return m_whole; }

    // The attendee has been told: the restore is over, and its record goes.
    void told();

private:
    QString recordPath() const;
    platform::Done record() const;

    platform::AppFolders m_folders;
    std::function<void(const QString&)> m_log;
    QStringList m_files;
    QList<Favourite> m_favourites;
    bool m_whole = true;
};
