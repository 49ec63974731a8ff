/*
 * Copies or checks databases on background threads, one task per listed file, and hands each
 * result to the first `wait` for its name. `get` empties the future, so a later `wait` does the
 * work again on the calling thread.
 */
#include "system/EarlyInstall.h"

#include "sql/DatabaseCheck.h"

namespace platform {

Outcome<StoredDatabase> installDatabase(const AppFolders& folders, const DatabaseFile& file) {
    if (folders.existsInStorage(file.name))
        return StoredDatabase{false, databaseDamage(folders.storagePath(file.name), file.table)};
    const Done copied = folders.copyToStorage(file.name);
    if (!copied)
        return Outcome<StoredDatabase>::failure(copied.problem());
    return StoredDatabase{true, {}};
}

EarlyInstall::EarlyInstall(const AppFolders& folders, const QList<DatabaseFile>& files)
    : m_folders(folders) {
    // The task captures `folders` and `file` by value, since it runs on after this loop.
    for (const DatabaseFile& file : files)
        m_started.emplace(file.name, std::async(std::launch::async,
                                                [folders, file] { return installDatabase(folders, file); }));
}

Outcome<StoredDatabase> EarlyInstall::wait(const DatabaseFile& file) {
    const auto started = m_started.find(file.name);
    if (started == m_started.end() || !started->second.valid())
        return installDatabase(m_folders, file);
    return started->second.get();
}

} // namespace platform
