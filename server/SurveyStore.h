#pragma once

#include "SurveyFields.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// The stored surveys, in an SQLite file of their own (created when missing) in write-ahead-log
// mode, so that an export can read while the server writes. Each survey is stored by one
// statement that commits on its own: once `add` returns true the survey outlives a crash or a
// kill of the server.
class SurveyStore {
public:
    // Nothing, and the problem in one line, when the file cannot be opened or created.
    static std::unique_ptr<SurveyStore> open(const std::string& file, std::string& problem);
    ~SurveyStore();
    SurveyStore(const SurveyStore&) = delete;
    SurveyStore& operator=(const SurveyStore&) = delete;

    // Stores the survey once; false, and SQLite's reason, when it could not. Any thread.
    bool add(const Survey& survey, std::string& problem);

    // Writes every stored survey of the file, in the order they arrived, as CSV with one header
    // line. False, and the problem in one line, when the file is missing or cannot be read.
    static bool exportCsv(const std::string& file, std::FILE* out, std::string& problem);

private:
    SurveyStore() = default;

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
};

} // namespace server
