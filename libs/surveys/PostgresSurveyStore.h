#pragma once

#include "SurveyStore.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

struct pg_conn;

namespace surveys {

// The stored surveys in a PostgreSQL database, shared by every server given the same URI. Each
// survey is one parameterised INSERT that commits on its own, so a survey is stored once
// whichever server took it, and what a survey holds never becomes part of a statement's text.
// Connections are kept in a small pool: a request takes one while it stores, and a connection
// that broke is opened afresh for the next survey.
class PostgresSurveyStore final : public SurveyStore {
public:
    // Connects once and creates the table when missing; fails with the problem in one line (the
    // URI masked) when that fails.
    static Outcome<std::unique_ptr<PostgresSurveyStore>> open(const std::string& uri);
    ~PostgresSurveyStore() override;
    PostgresSurveyStore(const PostgresSurveyStore&) = delete;
    PostgresSurveyStore& operator=(const PostgresSurveyStore&) = delete;

    Done add(const Survey& survey) override;

    static Done read(const std::string& uri, const SurveyRowSink& row);

private:
    explicit PostgresSurveyStore(std::string uri)
        : m_uri(std::move(uri)) {}
    // A connection of the pool, waiting while all are in use; fails when none can be opened.
    Outcome<pg_conn*> take();
    void give(pg_conn* connection);

    std::string m_uri;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<pg_conn*> m_idle;
    int m_open = 0; // idle and taken
};

} // namespace surveys
