/*
 * Starts one asynchronous install per name and hands its outcome to the caller that waits for it.
 */
#include "system/EarlyInstall.h"

namespace platform {

EarlyInstall::EarlyInstall(const AppFolders& folders, const QStringList& names)
    : m_folders(folders) {
    for (const QString& name : names)
        m_copies.emplace(name,
                         std::async(std::launch::async, [folders, name] { return folders.install(name); }));
}

Done EarlyInstall::wait(const QString& name) {
    const auto copy = m_copies.find(name);
    // Taking the outcome empties the future, so a second wait for the same name comes through
    // here.
    if (copy == m_copies.end() || !copy->second.valid())
        return m_folders.install(name);
    return copy->second.get();
}

} // namespace platform
