#pragma once

#include "SurveyStore.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace surveys {

// Copies the write-ahead log of a database back into the database on a thread of its own, twice
// a second, so that the writer never does it: a copy ends in a flush to the disk, which takes
// milliseconds, and every survey waiting on the writer would wait for it too. The writer's
// connection must have its own checkpoints turned off.
class WalCheckpointer {
public:
    // Fails with the problem in one line when the database cannot be opened a second time.
    static Outcome<std::unique_ptr<WalCheckpointer>> start(const std::string& file);
    // Stops after the copy under way, if any.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

private:
    WalCheckpointer() = default;
    void run();

    sqlite3* m_db = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    std::thread m_thread;
};

} // namespace surveys
