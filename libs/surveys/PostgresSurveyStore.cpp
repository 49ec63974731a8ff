#include "PostgresSurveyStore.h"

#include <algorithm>
#include <array>
#include <libpq-fe.h>

namespace surveys {

namespace {

// The most surveys of one transaction: enough to keep a commit's cost far below that of its rows,
// few enough that a batch's values stay small beside the server's memory.
constexpr std::size_t kMostInBatch = 128;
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
    // The texts are UTF-8 whatever the database's encoding, which the database converts them to
    // (refusing one it cannot hold) and back.
    const char* keywords[] = {"connect_timeout", "application_name", "client_encoding", "dbname", nullptr};
    const char* values[] = {"10", "quillon-server", "UTF8", uri.c_str(), nullptr};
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

// The insert, prepared once on each connection under this name.
constexpr const char* kInsertName = "insert_survey";

// Makes the connection ready to store: the insert prepared. False when the database refused.
bool prepared(PGconn* connection) {
    PGresult* result = PQprepare(connection, kInsertName, insertStatement().c_str(),
                                 static_cast<int>(storedColumns().size()), nullptr);
    const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    return done;
}

Outcome<PGconn*> connectPrepared(const std::string& uri) {
    Outcome<PGconn*> connected = connect(uri);
    if (!connected || prepared(connected.value()))
        return connected;
    const std::string problem = problemOf(connected.value(), uri, "cannot hold the surveys");
    PQfinish(connected.value());
    return Outcome<PGconn*>::failure(problem);
}

// The values of a survey as the insert's parameters, in text form; a text left out is NULL.
class Parameters {
public:
    explicit Parameters(const Survey& survey) {
        m_texts.reserve(survey.values.size() + 1);
        m_texts.push_back(survey.receivedAt);
        m_values.push_back(m_texts.back().c_str());
        for (const SurveyValue& value : survey.values) {
            if (const auto* number = std::get_if<std::int64_t>(&value)) {
                m_texts.push_back(std::to_string(*number));
                m_values.push_back(m_texts.back().c_str());
            } else if (const auto* text = std::get_if<std::string>(&value)) {
                m_values.push_back(text->c_str());
            } else {
                m_values.push_back(nullptr);
            }
        }
    }
    int count() const { return static_cast<int>(m_values.size()); }
    const char* const* values() const { return m_values.data(); }

private:
    std::vector<std::string> m_texts; // reserved whole, so that the pointers to them stay
    std::vector<const char*> m_values;
};

bool sendStatement(PGconn* connection, const char* sql) {
    return PQsendQueryParams(connection, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
}

// What became of one transaction of surveys.
struct Transaction {
    Done committed;
    // Whether the connection can take the next transaction: it answered everything, and nothing
    // of this transaction is left open on it. When it cannot, a failed transaction's outcome is
    // unknown (the connection may have broken after the commit), and it is not tried again.
    bool reusable = false;
};

// The surveys in one transaction, sent in one round trip: BEGIN, each insert and COMMIT in a
// pipeline, then their results read in order.
template <typename Surveys> Transaction inOneTransaction(PGconn* connection, const Surveys& surveys) {
    const auto failed = [connection](std::string reason) {
        return Done::failure(reason.empty() ? oneLine(PQerrorMessage(connection)) : std::move(reason));
    };
    if (PQenterPipelineMode(connection) != 1)
        return {failed({}), false};
    bool sent = sendStatement(connection, "BEGIN");
    for (const Survey* survey : surveys) {
        if (!sent)
            break;
        const Parameters parameters(*survey);
        sent = PQsendQueryPrepared(connection, kInsertName, parameters.count(), parameters.values(), nullptr,
                                   nullptr, 0) == 1;
    }
    if (!sent || !sendStatement(connection, "COMMIT") || PQpipelineSync(connection) != 1)
        return {failed({}), false};
    // After a refused statement the database skips the rest up to the sync.
    std::string refusal;
    bool committed = false;
    const std::size_t statements = surveys.size() + 2;
    for (std::size_t i = 0; i < statements && PQstatus(connection) == CONNECTION_OK; ++i) {
        while (PGresult* result = PQgetResult(connection)) {
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_FATAL_ERROR && refusal.empty())
                refusal = oneLine(PQresultErrorMessage(result));
            if (i + 1 == statements)
                committed = status == PGRES_COMMAND_OK && std::string(PQcmdStatus(result)) == "COMMIT";
            PQclear(result);
        }
    }
    PGresult* sync = PQgetResult(connection);
    const bool synced = PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    PQclear(sync);
    bool reusable = synced && PQexitPipelineMode(connection) == 1;
    if (committed)
        return {Done(), reusable};
    // A refused transaction stays open, aborted, until it is rolled back.
    if (reusable) {
        PGresult* rollback = PQexec(connection, "ROLLBACK");
        PQclear(rollback);
        reusable = PQtransactionStatus(connection) == PQTRANS_IDLE;
    }
    return {failed(refusal.empty() ? std::string("the survey could not be stored") : refusal), reusable};
}

} // namespace

Outcome<std::unique_ptr<PostgresSurveyStore>> PostgresSurveyStore::open(const std::string& uri,
                                                                        int connections) {
    const Outcome<PGconn*> connected = connect(uri);
    if (!connected)
        return Outcome<std::unique_ptr<PostgresSurveyStore>>::failure(connected.problem());
    PGconn* connection = connected.value();
    bool ready = run(connection, kCreateLock) && run(connection, createStatement().c_str());
    std::string problem = ready ? std::string() : problemOf(connection, uri, "cannot hold the surveys");
    run(connection, kCreateUnlock);
    // Once the table is there, the insert can be prepared: this is the pool's first connection.
    if (ready && !prepared(connection)) {
        ready = false;
        problem = problemOf(connection, uri, "cannot hold the surveys");
    }
    if (!ready) {
        PQfinish(connection);
        return Outcome<std::unique_ptr<PostgresSurveyStore>>::failure(problem);
    }
    std::unique_ptr<PostgresSurveyStore> store(new PostgresSurveyStore(uri, std::max(connections, 1)));
    store->m_idle.push_back(connection);
    store->m_open = 1;
    return store;
}

PostgresSurveyStore::~PostgresSurveyStore() {
    for (PGconn* connection : m_idle)
        PQfinish(connection);
}

Done PostgresSurveyStore::add(const Survey& survey) {
    const auto shared = std::make_shared<Waiting>(survey);
    Waiting& own = *shared;
    std::unique_lock lock(m_mutex);
    m_waiting.push_back(shared);
    // A thread that comes while a connection is spare runs the next batch itself; otherwise it
    // sleeps until its survey is answered or it is woken to run a batch.
    bool mayLead = true;
    while (!own.ended) {
        if (mayLead && m_committing < m_mostConnections && !m_waiting.empty()) {
            runBatch(lock);
            continue;
        }
        own.woken.wait(lock);
        mayLead = own.lead;
        own.lead = false;
    }
    // Woken to lead after another batch took this survey: the next one leads in its place.
    wakeNextLead();
    return own.stored;
}

void PostgresSurveyStore::wakeNextLead() {
    int spare = m_mostConnections - m_committing;
    for (const auto& waiting : m_waiting)
        spare -= waiting->lead ? 1 : 0;
    if (spare <= 0)
        return;
    for (const auto& waiting : m_waiting) {
        if (!waiting->lead) {
            waiting->lead = true;
            waiting->woken.notify_one();
            return;
        }
    }
}

void PostgresSurveyStore::runBatch(std::unique_lock<std::mutex>& lock) {
    Batch batch;
    while (!m_waiting.empty() && batch.size() < kMostInBatch) {
        batch.push_back(m_waiting.front());
        m_waiting.pop_front();
    }
    ++m_committing;
    PGconn* connection = nullptr;
    if (m_idle.empty()) {
        ++m_open; // fewer batches run than connections may be open, so there is room for one
    } else {
        connection = m_idle.back();
        m_idle.pop_back();
    }
    lock.unlock();
    std::vector<Done> outcomes;
    if (connection == nullptr) {
        // Opened outside the lock: it takes a few round trips, and others may store meanwhile.
        Outcome<PGconn*> opened = connectPrepared(m_uri);
        if (opened)
            connection = opened.value();
        else
            outcomes.assign(batch.size(), Done::failure(opened.problem()));
    }
    if (connection != nullptr) {
        bool reusable = false;
        outcomes = store(connection, batch, reusable);
        if (!reusable || PQstatus(connection) != CONNECTION_OK) {
            // Broken (the database restarted, the network dropped) or left in a state of its
            // own: the next batch opens another.
            PQfinish(connection);
            connection = nullptr;
        }
    }
    lock.lock();
    if (connection != nullptr)
        m_idle.push_back(connection);
    else
        --m_open;
    --m_committing;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        batch[i]->stored = std::move(outcomes[i]);
        batch[i]->ended = true;
    }
    wakeNextLead();
    // Woken outside the lock, so that the surveys that come meanwhile are not held up by it.
    lock.unlock();
    for (const auto& waiting : batch)
        waiting->woken.notify_one();
    lock.lock();
}

std::vector<Done> PostgresSurveyStore::store(PGconn* connection, const Batch& batch, bool& reusable) {
    std::vector<const Survey*> surveys;
    surveys.reserve(batch.size());
    for (const auto& waiting : batch)
        surveys.push_back(waiting->survey);
    Transaction together = inOneTransaction(connection, surveys);
    reusable = together.reusable;
    if (together.committed || batch.size() == 1 || !reusable)
        return std::vector<Done>(batch.size(), together.committed);
    // The database refused the batch, and rolled it back whole: each survey on its own, so that
    // only a survey it refuses fails.
    std::vector<Done> each;
    each.reserve(batch.size());
    for (const Survey* survey : surveys) {
        Transaction alone =
            reusable ? inOneTransaction(connection, std::array{survey})
                     : Transaction{Done::failure("the connection to the database was lost"), false};
        reusable = alone.reusable;
        each.push_back(std::move(alone.committed));
    }
    return each;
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
