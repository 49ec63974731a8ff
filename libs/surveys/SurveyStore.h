#pragma once

#include "Outcome.h"
#include "SurveyFields.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace surveys {

// What a step of the store gives back: its value, or the problem in one line.
template <typename T> using Outcome = platform::Outcome<T, std::string>;
using Done = Outcome<void>;

// One stored survey as read back: when it arrived, then its fields in the order of
// kSurveyFields, each as text, or null for NULL (a text field that was left out).
using StoredSurvey = std::vector<const char*>;
// Takes each stored survey in turn; false stops the reading (then the reading fails, with
// kReadingStopped).
using SurveyRowSink = std::function<bool(const StoredSurvey&)>;
inline constexpr const char* kReadingStopped = "the reading of the surveys was stopped";

// How many connections to a database a store keeps by default: one for each core the process may
// run on, from 2 to 16, so that a few servers share one database's connection limit (100 by
// default).
int defaultConnections();

// Where the surveys are stored: an SQLite file, or a PostgreSQL database named by its connection
// URI ("postgresql://" or "postgres://"), which several servers behind one address can share.
// Both hold one table `surveys` of the same columns, created when missing.
class SurveyStore {
public:
    virtual ~SurveyStore() = default;

    // Fails with the problem in one line when the store cannot be opened or created. The line
    // names the store as `maskedLocation` gives it. A database keeps at most `connections` to
    // itself (an SQLite file has one).
    static Outcome<std::unique_ptr<SurveyStore>> open(const std::string& location,
                                                      int connections = defaultConnections());

    // Stores the survey once; fails with the reason when it could not (then nothing of it is
    // stored). Any thread, several at once; once it succeeds the survey is committed and
    // outlives a crash or a kill of the server.
    virtual Done add(const Survey& survey) = 0;

    // Every stored survey, in the order they arrived. Fails with the problem in one line when
    // the store is missing or cannot be read, or the sink stopped.
    static Done read(const std::string& location, const SurveyRowSink& row);

    // Every stored survey as CSV with one header line.
    static Done exportCsv(const std::string& location, std::FILE* out);
};

bool isPostgresUri(const std::string& location);

// The location as it may be shown: a connection URI with its password and the values of its
// query left out ("postgresql://survey:*@db.example/quillon?sslmode=*"); a file name as it is.
std::string maskedLocation(const std::string& location);

// The names of the columns after the key, in the order `read` gives them.
std::vector<std::string> storedColumns();

} // namespace surveys
