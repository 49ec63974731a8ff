#pragma once

#include "SurveyStore.h"
#include "WalCheckpointer.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace surveys {

// The stored surveys, in an SQLite file of their own (created when missing) in write-ahead-log
// mode, so that an export can read while the server writes. A survey that finds no transaction
// running is committed at once by its own thread; those that arrive while one runs are committed
// together in the next, run by the first of them (a commit costs far more than a row, and a
// thread that waits costs a wake-up). Once `add` returns true the survey is committed and
// outlives a crash or a kill of the server.
class SqliteSurveyStore final : public SurveyStore {
public:
    // Fails with the problem in one line when the file cannot be opened or created.
    static Outcome<std::unique_ptr<SqliteSurveyStore>> open(const std::string& file);
    ~SqliteSurveyStore() override;
    SqliteSurveyStore(const SqliteSurveyStore&) = delete;
    SqliteSurveyStore& operator=(const SqliteSurveyStore&) = delete;

    // Returns once the survey's transaction has ended either way; the problem is SQLite's reason.
    Done add(const Survey& survey) override;

    // Every stored survey of the file, in the order they arrived. Never creates the file: a
    // mistyped name is a problem, not an empty store.
    static Done read(const std::string& file, const SurveyRowSink& row);

private:
    // What became of a survey waiting for its transaction: shared, so that neither the survey's
    // thread nor the one that commits it can end it while the other still uses it.
    struct Waiter {
        enum State { Waiting, Ended, Lead };
        std::atomic<State> state = Waiting; // Lead: run the next transaction
        Done stored;                        // written before state becomes Ended
    };
    using Batch = std::vector<std::pair<const Survey*, std::shared_ptr<Waiter>>>;

    SqliteSurveyStore() = default;
    Done commit(const Batch& batch);
    bool insert(const Survey& survey);
    // Steps a statement that returns no rows, and resets it; false when it failed (the reason is
    // the connection's).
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

} // namespace surveys
