#pragma once

#include "Outcome.h"
#include "system/AppFolders.h"

#include <QList>
#include <QString>
#include <future>
#include <map>

namespace platform {

// A database of the package that storage keeps a working copy of, and the table that shows a
// copy to be the app's.
struct DatabaseFile {
    QString name;
    QString table;
};

// A database of storage as the start found it.
struct StoredDatabase {
    // Storage lacked it: the package's copy was installed.
    bool copied = false;
    // Why the copy that storage held fails its check (DatabaseCheck.h); empty when it passes.
    QString damage;
};

// Installs the package's copy when storage lacks the file, and checks the copy it holds
// otherwise; a copy that fails its check is left as it is, for the caller to decide.
Outcome<StoredDatabase> installDatabase(const AppFolders& folders, const DatabaseFile& file);

// The databases installed or checked from the start of the process, each on a thread of its
// own: a first run's copy of a large programme, or a later run's check of it, then runs while
// the toolkit starts and the screens are built, instead of after them.
class EarlyInstall {
public:
    EarlyInstall(const AppFolders& folders, const QList<DatabaseFile>& files);
    // Waits for the copies and checks still running.
    ~EarlyInstall() = default;
    EarlyInstall(const EarlyInstall&) = delete;
    EarlyInstall& operator=(const EarlyInstall&) = delete;

    // Once the file's copy or check has ended, its outcome; asked again, or for a file that
    // was not named, the file is installed or checked now.
    Outcome<StoredDatabase> wait(const DatabaseFile& file);

private:
    AppFolders m_folders;
    std::map<QString, std::future<Outcome<StoredDatabase>>> m_started;
};

} // namespace platform
