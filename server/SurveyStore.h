#pragma once

#include "SurveyFields.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace server {

// One stored survey as read back: when it arrived, then its fields in the order of
// kSurveyFields, each as text, or null for NULL (a text field that was left out).
using StoredSurvey = std::vector<const char*>;
// Takes each stored survey in turn; false stops the reading (then the reading fails).
using SurveyRowSink = std::function<bool(const StoredSurvey&)>;

// Where the surveys are stored: an SQLite file, or a PostgreSQL database named by its connection
// URI ("postgresql://" or "postgres://"), which several servers behind one address can share.
// Both hold one table `surveys` of the same columns, created when missing.
class SurveyStore {
public:
    virtual ~SurveyStore() = default;

    // Nothing, and the problem in one line, when the store cannot be opened or created. The
    // line names the store as `maskedLocation` gives it.
    static std::unique_ptr<SurveyStore> open(const std::string& location, std::string& problem);

    // Stores the survey once; false, and the reason, when it could not (then nothing of it is
    // stored). Any thread, several at once; once it returns true the survey is committed and
    // outlives a crash or a kill of the server.
    virtual bool add(const Survey& survey, std::string& problem) = 0;

    // Every stored survey, in the order they arrived. False, and the problem in one line, when
    // the store is missing or cannot be read, or the sink stopped.
    static bool read(const std::string& location, const SurveyRowSink& row, std::string& problem);

    // Every stored survey as CSV with one header line.
    static bool exportCsv(const std::string& location, std::FILE* out, std::string& problem);
};

bool isPostgresUri(const std::string& location);

// The location as it may be shown: a connection URI with its password and the values of its
// query left out ("postgresql://survey:*@db.example/quillon?sslmode=*"); a file name as it is.
std::string maskedLocation(const std::string& location);

// The names of the columns after the key, in the order `read` gives them.
std::vector<std::string> storedColumns();

} // namespace server
