#include "WalCheckpointer.h"

#include <chrono>
#include <sqlite3.h>

namespace surveys {

namespace {

constexpr auto kInterval = std::chrono::milliseconds(500);

} // namespace

Outcome<std::unique_ptr<WalCheckpointer>> WalCheckpointer::start(const std::string& file) {
    std::unique_ptr<WalCheckpointer> checkpointer(new WalCheckpointer());
    if (sqlite3_open_v2(file.c_str(), &checkpointer->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        // The log reaches the disk before its pages are copied, and the database after.
        sqlite3_exec(checkpointer->m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
        return Outcome<std::unique_ptr<WalCheckpointer>>::failure(
            "survey database '" + file + "' cannot be opened a second time: " +
            (checkpointer->m_db != nullptr ? sqlite3_errmsg(checkpointer->m_db) : "out of memory"));
    }
    checkpointer->m_thread = std::thread(&WalCheckpointer::run, checkpointer.get());
    return checkpointer;
}

WalCheckpointer::~WalCheckpointer() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    sqlite3_close(m_db);
}

void WalCheckpointer::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping.wait_for(lock, kInterval, [this] { return m_stopped; })) {
        lock.unlock();
        // Passive: copies what no reader still needs and never waits for the writer. A failure
        // leaves the log to the next round, and to the writer's close at the end.
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}

} // namespace surveys
