#pragma once

#include "SurveyFields.h"
#include "WalCheckpointer.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// The stored surveys, in an SQLite file of their own (created when missing) in write-ahead-log
// mode, so that an export can read while the server writes. A survey that finds no transaction
// running is committed at once by its own thread; those that arrive while one runs are committed
// together in the next, run by the first of them (a commit costs far more than a row, and a
// thread that waits costs a wake-up). Once `add` returns true the survey is committed and
// outlives a crash or a kill of the server.
class SurveyStore {
public:
    // Nothing, and the problem in one line, when the file cannot be opened or created.
    static std::unique_ptr<SurveyStore> open(const std::string& file, std::string& problem);
    ~SurveyStore();
    SurveyStore(const SurveyStore&) = delete;
    SurveyStore& operator=(const SurveyStore&) = delete;

    // Stores the survey once; false, and SQLite's reason, when it could not (then nothing of it
    // is stored). Any thread; returns once the survey's transaction has ended either way.
    bool add(const Survey& survey, std::string& problem);

    // Writes every stored survey of the file, in the order they arrived, as CSV with one header
    // line. False, and the problem in one line, when the file is missing or cannot be read.
    static bool exportCsv(const std::string& file, std::FILE* out, std::string& problem);

private:
    // What became of a survey waiting for its transaction: shared, so that neither the survey's
    // thread nor the one that commits it can end it while the other still uses it.
    struct Outcome {
        enum State { Waiting, Ended, Lead };
        std::atomic<State> state = Waiting; // Lead: run the next transaction
        std::string problem;                // empty when stored; written before state becomes Ended
    };
    using Batch = std::vector<std::pair<const Survey*, std::shared_ptr<Outcome>>>;

    SurveyStore() = default;
    bool commit(const Batch& batch, std::string& problem);
    bool insert(const Survey& survey);
    // Steps a statement that returns no rows, and resets it; false when it failed.
    bool run(sqlite3_stmt* statement);

    std::mutex m_mutex;
    Batch m_pending;           // for the next transaction
    bool m_committing = false; // a thread runs a transaction, or has been handed the next one
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    std::unique_ptr<WalCheckpointer> m_checkpointer;
};

} // namespace server
