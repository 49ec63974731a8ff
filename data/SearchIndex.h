#pragma once

#include "DataUpdater.h"
#include "sql/SqlConnection.h"

#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace platform {
class Activity;
}

// One session or speaker that a search found.
struct SearchHit {
    enum class Kind { Session, Speaker };
    Kind kind = Kind::Session;
    std::uint32_t id = 0; // sessionID or speaker_id, as the record holds it
    int day = -1;         // a session's day, 0 (Sunday) to 3 (Wednesday)
    // A session whose id is 0 (a break, a lunch: a day has several) is told from the others of
    // its day by what its row shows.
    QString title;
    QString time;
    QString room;
};

// What a search found: the sessions in the order of the schedule (by day, then as each day lists
// them), then the speakers in the order of the speakers list.
struct SearchResults {
    QString query; // as typed
    QList<SearchHit> hits;
};

// One search on its way. Completion contract: exactly one `found`, on the event thread, after
// `find` has returned; with no hits for a query too short to search for, and when the index
// cannot answer (said in one diagnostic line). Deleting the request before drops it.
class SearchRequest : public QObject {
    Q_OBJECT

public:
    SearchRequest(QString query, QObject* parent)
        : QObject(parent)
        , m_query(std::move(query)) {}
    const QString& query() const { return m_query; }

signals:
    void found(const SearchResults& results);

private:
    QString m_query;
};

// The full-text index of the programme, in a file of its own in storage (not in the programme's
// databases), on a connection of its own: every statement runs on that connection's thread, so
// neither building nor searching holds the event thread.
//
// It is built on first use from the programme's two files, which it attaches to its connection,
// and kept from run to run. An update brings it up to date with only the records it changed:
// they are gathered while the update runs and written to an index already built in one
// transaction once the programme is loaded. A run that stops before then leaves the index marked
// as missing changes (marked as the first change comes), and the next use builds it afresh; so
// does a programme restored from the package. A file that is damaged, or missing, is built
// afresh, with one diagnostic line when it was damaged; one that cannot be built (a full disk, a
// programme that was not installed) answers every search with no hits, said once.
class SearchIndex {
public:
    struct Files {
        QString index;
        QString sessions; // the programme's working copies in storage
        QString speakers;
    };

    SearchIndex(platform::Activity& activity, std::function<void(const QString&)> log, Files files);
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // Searches for what was typed (see SearchQuery.h): after the index is built, when this is
    // its first use.
    SearchRequest* find(const QString& typed);
    // Opens the index and builds it when it has none, so that the first search does not wait.
    void prepare();

    // The start-up's update: a record it has changed, as the updater tells it; then, once the
    // programme is loaded, `catchUp` writes what changed into an index already built.
    void recordChanged(const DataUpdater::RecordChange& change);
    void catchUp();
    // The programme's files were replaced whole (restored from the package): the index is built
    // afresh at its next use.
    void programmeReplaced();

    // Whether the index is built and up to date (for tests and the benchmark).
    bool current() const { return m_state == State::Current; }

private:
    enum class State { Closed, Current, Absent, Broken };
    using Done = std::function<void()>;
    struct Statement {
        QString text;
        platform::SqlParams params = {};
    };

    // The index's work runs one job at a time, in the order asked: each job ends in `next`.
    void enqueue(std::function<void(const Done& next)> job);
    void runNext();

    void open(const Done& next);
    // Hears the connection's next open, once.
    void whenOpened(const Done& opened, const std::function<void(const platform::SqlError&)>& failed);
    void openFile(const Done& next);
    void attachProgramme(const Done& next);
    void readVersion(const Done& next);
    void replaceDamagedFile(const QString& why, const Done& next);
    void build(const Done& next);
    void markStale(const Done& next);
    void applyChanges(const Done& next);
    void forget(const Done& next);
    void search(SearchRequest* request, const QString& expression);
    // Answers with hits found without a query (none), once the event loop runs again.
    void answer(SearchRequest* request, QList<SearchHit> hits);

    // Runs the statements in order, each once the one before has succeeded; `done` gets the
    // first failure, if any. In a transaction, a failure rolls it back first.
    void runInOrder(QList<Statement> statements, bool transaction,
                    std::function<void(const platform::SqlError* failure)> done);
    struct Chain {
        QList<Statement> statements;
        bool transaction;
        std::function<void(const platform::SqlError* failure)> done;
    };
    void runStep(const std::shared_ptr<Chain>& chain, qsizetype at);
    // Says once why searches find nothing this run.
    void cannotAnswer(const QString& why);

    platform::Activity& m_activity;
    std::function<void(const QString&)> m_log;
    Files m_files;
    platform::SqlConnection m_connection;
    // What requests and the connection's one-off handlers hang on.
    QObject m_context;
    State m_state = State::Closed;
    bool m_damageReplaced = false; // at most once a run
    bool m_changesSeen = false;
    bool m_brokenSaid = false;
    std::deque<std::function<void(const Done&)>> m_jobs;
    bool m_running = false;
    // The keys of the records that the update has changed.
    QList<platform::SqlValue> m_changedSessions;
    QList<platform::SqlValue> m_changedSpeakers;
};
