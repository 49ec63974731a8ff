#pragma once

#include "Outcome.h"
#include "system/AppFolders.h"

#include <QString>
#include <QStringList>
#include <future>
#include <map>

namespace platform {

// Package files that storage lacks, copied into it from the start of the process, each on a
// thread of its own: a first run's copy of a large programme then runs while the toolkit starts
// and the screens are built, instead of after them. A file that storage holds is left as it is.
class EarlyInstall {
public:
    EarlyInstall(const AppFolders& folders, const QStringList& names);
    // Waits for the copies still running.
    ~EarlyInstall() = default;
    EarlyInstall(const EarlyInstall&) = delete;
    EarlyInstall& operator=(const EarlyInstall&) = delete;

    // Once the file's copy has ended, its outcome; a file that was not named is installed now.
    Done wait(const QString& name);

private:
    AppFolders m_folders;
    std::map<QString, std::future<Done>> m_copies;
};

} // namespace platform
