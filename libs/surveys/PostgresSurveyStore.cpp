#include "PostgresSurveyStore.h"

#include <libpq-fe.h>

namespace surveys {

namespace {

// Enough to keep a few cores busy with the requests that wait on the database, few enough that
// several servers share one database's connection limit (100 by default).
constexpr int kMostConnections = 8;
// Taken by whoever creates the table, so that servers starting together do not race to.
constexpr const char* kCreateLock = "SELECT pg_advisory_lock(20120415)";
constexpr const char* kCreateUnlock = "SELECT pg_advisory_unlock(20120415)";

std::string quoted(const std::string& name) {
    return '"' + name + '"';
}

// The columns as the SQLite file has them: names in their own case, so they are quoted.
std::string createStatement() {
    std::string sql =
        "CREATE TABLE IF NOT EXISTS surveys (id BIGSERIAL PRIMARY KEY, \"receivedAt\" TEXT NOT NULL";
    for (const SurveyField& field : kSurveyFields)
        sql +=
            ", " + quoted(field.name) + (field.kind == SurveyFieldKind::Text ? " TEXT" : " BIGINT NOT NULL");
    return sql + ")";
}

std::string insertStatement() {
    std::string names;
    std::string places;
    int place = 0;
    for (const std::string& name : storedColumns()) {
        names += (place == 0 ? "" : ", ") + quoted(name);
        places += (place == 0 ? "$" : ", $") + std::to_string(place + 1);
        ++place;
    }
    return "INSERT INTO surveys (" + names + ") VALUES (" + places + ")";
}

std::string selectStatement() {
    std::string names;
    for (const std::string& name : storedColumns())
        names += (names.empty() ? "" : ", ") + quoted(name);
    return "SELECT " + names + " FROM surveys ORDER BY id";
}

// libpq's messages end in a line break and may run over several lines.
std::string oneLine(const char* message) {
    std::string line = message == nullptr ? std::string() : std::string(message);
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

std::string problemOf(PGconn* connection, const std::string& uri, const char* doing) {
    return "survey database '" + maskedLocation(uri) + "' " + doing + ": " +
           (connection != nullptr ? oneLine(PQerrorMessage(connection)) : "out of memory");
}

Outcome<PGconn*> connect(const std::string& uri) {
    // Given first, so that the URI's own settings replace them.
    const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"10", "quillon-server", uri.c_str(), nullptr};
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    if (connection == nullptr || PQstatus(connection) != CONNECTION_OK) {
        const std::string problem = problemOf(connection, uri, "cannot be opened");
        PQfinish(connection);
        return Outcome<PGconn*>::failure(problem);
    }
    // The database's notices ("relation already exists, skipping") would go to standard error,
    // which holds one line per request.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return connection;
}

// Runs a statement without parameters that returns nothing of interest.
bool run(PGconn* connection, const char* sql) {
    PGresult* result = PQexec(connection, sql);
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

} // namespace

Outcome<std::unique_ptr<PostgresSurveyStore>> PostgresSurveyStore::open(const std::string& uri) {
    const Outcome<PGconn*> connected = connect(uri);
    if (!connected)
        return Outcome<std::unique_ptr<PostgresSurveyStore>>::failure(connected.problem());
    PGconn* connection = connected.value();
    const bool created = run(connection, kCreateLock) && run(connection, createStatement().c_str());
    const std::string problem =
        created ? std::string() : problemOf(connection, uri, "cannot hold the surveys");
    run(connection, kCreateUnlock);
    if (!created) {
        PQfinish(connection);
        return Outcome<std::unique_ptr<PostgresSurveyStore>>::failure(problem);
    }
    std::unique_ptr<PostgresSurveyStore> store(new PostgresSurveyStore(uri));
    store->m_idle.push_back(connection);
    store->m_open = 1;
    return store;
}

PostgresSurveyStore::~PostgresSurveyStore() {
    for (PGconn* connection : m_idle)
        PQfinish(connection);
}

Outcome<PGconn*> PostgresSurveyStore::take() {
    std::unique_lock lock(m_mutex);
    m_returned.wait(lock, [this] { return !m_idle.empty() || m_open < kMostConnections; });
    if (!m_idle.empty()) {
        PGconn* connection = m_idle.back();
        m_idle.pop_back();
        return connection;
    }
    ++m_open;
    lock.unlock();
    // Opened outside the lock: it takes a round trip or more, and others may store meanwhile.
    Outcome<PGconn*> connection = connect(m_uri);
    if (!connection) {
        lock.lock();
        --m_open;
        m_returned.notify_one();
    }
    return connection;
}

void PostgresSurveyStore::give(PGconn* connection) {
    std::lock_guard lock(m_mutex);
    if (PQstatus(connection) == CONNECTION_OK) {
        m_idle.push_back(connection);
    } else {
        // Broken (the database restarted, the network dropped): the next survey opens another.
        PQfinish(connection);
        --m_open;
    }
    m_returned.notify_one();
}

Done PostgresSurveyStore::add(const Survey& survey) {
    const Outcome<PGconn*> taken = take();
    if (!taken)
        return Done::failure(taken.problem());
    PGconn* connection = taken.value();
    // Every value goes as a parameter, in text form; a text left out is NULL.
    std::vector<std::string> texts;
    std::vector<const char*> values;
    texts.reserve(survey.values.size() + 1);
    texts.push_back(survey.receivedAt);
    values.push_back(texts.back().c_str());
    for (const SurveyValue& value : survey.values) {
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            texts.push_back(std::to_string(*number));
            values.push_back(texts.back().c_str());
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            values.push_back(text->c_str());
        } else {
            values.push_back(nullptr);
        }
    }
    static const std::string insert = insertStatement();
    PGresult* result = PQexecParams(connection, insert.c_str(), static_cast<int>(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0);
    Done stored = PQresultStatus(result) == PGRES_COMMAND_OK
                      ? Done()
                      : Done::failure(oneLine(PQerrorMessage(connection)));
    PQclear(result);
    give(connection);
    return stored;
}

Done PostgresSurveyStore::read(const std::string& uri, const SurveyRowSink& row) {
    const Outcome<PGconn*> connected = connect(uri);
    if (!connected)
        return Done::failure(connected.problem());
    PGconn* connection = connected.value();
    // Row by row, so that a large store is never held in memory whole.
    Done read;
    if (PQsendQuery(connection, selectStatement().c_str()) != 1 || PQsetSingleRowMode(connection) != 1)
        read = Done::failure(problemOf(connection, uri, "cannot be read"));
    bool stopped = false;
    StoredSurvey survey;
    while (PGresult* result = PQgetResult(connection)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE && !stopped) {
            survey.clear();
            for (int column = 0; column < PQnfields(result); ++column)
                survey.push_back(PQgetisnull(result, 0, column) ? nullptr : PQgetvalue(result, 0, column));
            stopped = !row(survey);
        } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && read) {
            read = Done::failure(problemOf(connection, uri, "cannot be read"));
        }
        PQclear(result);
    }
    PQfinish(connection);
    return read && stopped ? Done::failure(kReadingStopped) : read;
}

} // namespace surveys
