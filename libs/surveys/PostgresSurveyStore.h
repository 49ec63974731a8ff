#pragma once

#include "SurveyStore.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct pg_conn;

namespace surveys {

// The stored surveys in a PostgreSQL database, shared by every server given the same URI, so a
// survey is stored once whichever server took it. Each survey is one INSERT of a statement
// prepared once per connection, its values sent as parameters, so what a survey holds never
// becomes part of a statement's text.
//
// A commit waits for the database's disk, and the surveys that arrive meanwhile go together into
// the next transaction: a batch is sent in one round trip (its BEGIN, its inserts and its COMMIT
// pipelined) and commits once, and each of its surveys is answered only after that commit. Up
// to `connections` batches commit at once, one on each connection of the pool; a connection that
// broke is opened afresh for the next batch. A batch the database refuses (a text its encoding
// cannot hold) is rolled back whole, and its surveys are then stored one by one, so that one
// refused survey fails alone.
class PostgresSurveyStore final : public SurveyStore {
public:
    // Connects once and creates the table when missing; fails with the problem in one line (the
    // URI masked) when that fails. `connections` is at least 1.
    static Outcome<std::unique_ptr<PostgresSurveyStore>> open(const std::string& uri, int connections);
    ~PostgresSurveyStore() override;
    PostgresSurveyStore(const PostgresSurveyStore&) = delete;
    PostgresSurveyStore& operator=(const PostgresSurveyStore&) = delete;

    Done add(const Survey& survey) override;

    static Done read(const std::string& uri, const SurveyRowSink& row);

private:
    // A survey waiting for its commit; guarded by m_mutex. Shared, so that the thread that ran
    // its batch can wake its thread after the lock, when that thread may have returned already.
    struct Waiting {
        explicit Waiting(const Survey& itsSurvey)
            : survey(&itsSurvey) {}
        const Survey* survey;
        Done stored;
        bool ended = false;
        bool lead = false; // woken to run the next batch
        std::condition_variable woken;
    };
    using Batch = std::vector<std::shared_ptr<Waiting>>;

    PostgresSurveyStore(std::string uri, int connections)
        : m_uri(std::move(uri))
        , m_mostConnections(connections) {}
    // Takes the next batch and a connection, stores the batch outside the lock and answers its
    // surveys. Called with the lock held and a connection to spare; returns with it held.
    void runBatch(std::unique_lock<std::mutex>& lock);
    // One batch in one transaction; each survey's outcome in the batch's order, and whether the
    // connection can take the next batch.
    std::vector<Done> store(pg_conn* connection, const Batch& batch, bool& reusable);
    // Wakes a waiting thread to run the next batch, while surveys wait and a connection is spare.
    void wakeNextLead();

    std::string m_uri;
    const int m_mostConnections;
    std::mutex m_mutex;
    std::deque<std::shared_ptr<Waiting>> m_waiting; // for the next batch, in the order they came
    std::vector<pg_conn*> m_idle;
    int m_open = 0;       // idle, in use, and being opened
    int m_committing = 0; // batches under way, each on a connection of its own
};

} // namespace surveys
