#include "SqliteSurveyStore.h"

#include <chrono>
#include <sqlite3.h>

namespace surveys {

namespace {

constexpr int kBusyWaitMs = 2000;
// A waiting survey mostly waits for one transaction, tens of microseconds: it watches for its
// outcome that long before it sleeps, since falling asleep and being woken cost more.
constexpr auto kWatchBeforeSleep = std::chrono::microseconds(50);

// Tells the processor that this thread only watches a value, so that it spends less on it.
inline void watching() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
// How many transactions one thread runs in a row before it hands the next on and replies.
constexpr int kTransactionsInARow = 8;

std::string createStatement() {
    std::string sql = "CREATE TABLE IF NOT EXISTS surveys (id INTEGER PRIMARY KEY, receivedAt TEXT NOT NULL";
    for (const SurveyField& field : kSurveyFields)
        sql += std::string(", ") + field.name +
               (field.kind == SurveyFieldKind::Text ? " TEXT" : " INTEGER NOT NULL");
    return sql + ")";
}

std::string insertStatement() {
    std::string names = "receivedAt";
    std::string places = "?";
    for (const SurveyField& field : kSurveyFields) {
        names += std::string(", ") + field.name;
        places += ", ?";
    }
    return "INSERT INTO surveys (" + names + ") VALUES (" + places + ")";
}

std::string selectStatement() {
    std::string names = "receivedAt";
    for (const SurveyField& field : kSurveyFields)
        names += std::string(", ") + field.name;
    return "SELECT " + names + " FROM surveys ORDER BY id";
}

std::string problemOf(sqlite3* db, const std::string& file, const char* doing) {
    return "survey database '" + file + "' " + doing + ": " +
           (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
}

} // namespace

Outcome<std::unique_ptr<SqliteSurveyStore>> SqliteSurveyStore::open(const std::string& file) {
    // SQLite's count of its memory takes a lock of its own on every allocation; nothing here reads
    // it. Taken only before SQLite's first use in the process (in the server, this is it); a later
    // call changes nothing.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    std::unique_ptr<SqliteSurveyStore> store(new SqliteSurveyStore());
    // Without SQLite's own mutex: only the thread that runs a transaction uses the connection.
    if (sqlite3_open_v2(file.c_str(), &store->m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        // Another program writing the same file (a second server, a tool) is waited for a while.
        sqlite3_busy_timeout(store->m_db, kBusyWaitMs) != SQLITE_OK ||
        sqlite3_exec(store->m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        // Each commit reaches the log before the reply goes out; only a power cut could lose one.
        sqlite3_exec(store->m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(store->m_db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(store->m_db, createStatement().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(store->m_db, "BEGIN IMMEDIATE", -1, &store->m_begin, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(store->m_db, "COMMIT", -1, &store->m_commit, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(store->m_db, insertStatement().c_str(), -1, &store->m_insert, nullptr) !=
            SQLITE_OK)
        return Outcome<std::unique_ptr<SqliteSurveyStore>>::failure(
            problemOf(store->m_db, file, "cannot be opened"));
    auto checkpointer = WalCheckpointer::start(file);
    if (!checkpointer)
        return Outcome<std::unique_ptr<SqliteSurveyStore>>::failure(checkpointer.problem());
    store->m_checkpointer = std::move(checkpointer).value();
    return store;
}

SqliteSurveyStore::~SqliteSurveyStore() {
    // Stopped first: the writer's close copies the rest of the log and removes it.
    m_checkpointer.reset();
    sqlite3_finalize(m_insert);
    sqlite3_finalize(m_commit);
    sqlite3_finalize(m_begin);
    sqlite3_close(m_db);
}

Done SqliteSurveyStore::add(const Survey& survey) {
    const auto waiter = std::make_shared<Waiter>();
    std::unique_lock lock(m_mutex);
    m_pending.emplace_back(&survey, waiter);
    if (m_committing) {
        // Another thread commits; this one waits until its survey is stored by a later
        // transaction, or until it is handed the next transaction to run.
        lock.unlock();
        Waiter::State state = Waiter::Waiting;
        const auto sleepAt = std::chrono::steady_clock::now() + kWatchBeforeSleep;
        while ((state = waiter->state.load(std::memory_order_acquire)) == Waiter::Waiting &&
               std::chrono::steady_clock::now() < sleepAt)
            watching();
        while ((state = waiter->state.load(std::memory_order_acquire)) == Waiter::Waiting)
            waiter->state.wait(Waiter::Waiting, std::memory_order_acquire);
        if (state == Waiter::Ended)
            return waiter->stored;
        lock.lock();
    }
    m_committing = true;
    Done own;
    // Runs the transactions of what keeps coming, up to a few, while it is awake anyway: handing
    // the next one on costs a wake-up, which on a busy machine takes longer than a transaction.
    for (int run = 0; run < kTransactionsInARow && !m_pending.empty(); ++run) {
        Batch batch;
        batch.swap(m_pending);
        lock.unlock();
        const Done stored = commit(batch);
        if (run == 0) // the first holds this thread's own survey
            own = stored;
        for (auto& [survey, itsWaiter] : batch) {
            if (itsWaiter == waiter)
                continue;
            itsWaiter->stored = stored;
            itsWaiter->state.store(Waiter::Ended, std::memory_order_release);
            itsWaiter->state.notify_one();
        }
        lock.lock();
    }
    // What came meanwhile is the next transaction, run by the first survey that came.
    if (m_pending.empty()) {
        m_committing = false;
    } else {
        m_pending.front().second->state.store(Waiter::Lead, std::memory_order_release);
        m_pending.front().second->state.notify_one();
    }
    return own;
}

Done SqliteSurveyStore::commit(const Batch& batch) {
    bool stored = run(m_begin);
    for (std::size_t i = 0; stored && i < batch.size(); ++i)
        stored = insert(*batch[i].first);
    stored = stored && run(m_commit);
    if (stored)
        return {};
    std::string reason = sqlite3_errmsg(m_db);
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return Done::failure(reason.empty() ? "the survey could not be stored" : reason);
}

bool SqliteSurveyStore::run(sqlite3_stmt* statement) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    return done;
}

bool SqliteSurveyStore::insert(const Survey& survey) {
    sqlite3_clear_bindings(m_insert);
    sqlite3_bind_text(m_insert, 1, survey.receivedAt.c_str(), static_cast<int>(survey.receivedAt.size()),
                      SQLITE_TRANSIENT);
    for (std::size_t i = 0; i < survey.values.size(); ++i) {
        const int place = static_cast<int>(i) + 2;
        if (const auto* number = std::get_if<std::int64_t>(&survey.values[i]))
            sqlite3_bind_int64(m_insert, place, *number);
        else if (const auto* text = std::get_if<std::string>(&survey.values[i]))
            sqlite3_bind_text(m_insert, place, text->data(), static_cast<int>(text->size()),
                              SQLITE_TRANSIENT);
    }
    return run(m_insert);
}

Done SqliteSurveyStore::read(const std::string& file, const SurveyRowSink& row) {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    Done read;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, selectStatement().c_str(), -1, &select, nullptr) != SQLITE_OK)
        read = Done::failure(problemOf(db, file, "cannot be read"));
    StoredSurvey survey;
    while (read) {
        const int step = sqlite3_step(select);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW) {
            read = Done::failure(problemOf(db, file, "cannot be read"));
            break;
        }
        survey.clear();
        for (int column = 0; column < sqlite3_column_count(select); ++column)
            survey.push_back(reinterpret_cast<const char*>(sqlite3_column_text(select, column)));
        if (!row(survey))
            read = Done::failure(kReadingStopped);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return read;
}

} // namespace surveys
