/*
 * Answers searches from an index database that it fills itself from the attached sessions and
 * speakers files. Work waits in a queue of jobs, run one at a time, each passing control on by
 * calling `next`. `m_state` steers them: Closed leads to opening, which ends in Current, Absent or
 * Broken; Absent leads to building; and only Current is searched. The file's `user_version` tells
 * a later run whether the index can be used. Changed records are noted by key and worked in by
 * `catchUp`, while `programmeReplaced` has the whole index built again.
 */
#include "SearchIndex.h"

#include "RowConversion.h"
#include "SearchQuery.h"
#include "SearchSchema.h"
#include "SearchText.h"
#include "system/Activity.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <memory>
#include <utility>

using platform::SqlError;
using platform::SqlResult;
using platform::SqlRow;
using platform::SqlStatement;
using platform::SqlValue;

namespace {

// Reads the mark when run as it stands; with " = 0" added it writes it.
const QString kUserVersion = QStringLiteral("PRAGMA user_version");

// The keys travel as one JSON text, so a single bound parameter holds however many there are. Keys
// that are no numbers are left out, and no keys at all give "[]".
SqlValue keysOf(const QList<SqlValue>& keys) {
    QJsonArray array;
    for (const SqlValue& key : keys) {
        if (key.type == SqlValue::Type::Integer)
            array.append(static_cast<qint64>(key.integer));
        else if (key.type == SqlValue::Type::Real)
            array.append(key.real);
    }
    return SqlValue::fromText(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

QString textOf(const SqlValue& value) {
    return value.isText() ? value.text : QString();
}

QList<SearchHit> hitsOf(const SqlResult& result) {
    QList<SearchHit> hits;
    if (result.rows.isEmpty())
        return hits;
    hits.reserve(result.rows.size());
    // The rows of one result share their columns, so the positions found in the first row hold for
    // the others.
    const SqlRow& first = result.rows.first();
    const int kind = first.position(QStringLiteral("kind"));
    const int id = first.position(QStringLiteral("sessionID"));
    const int day = first.position(QStringLiteral("day"));
    const int title = first.position(QStringLiteral("title"));
    const int time = first.position(QStringLiteral("time"));
    const int room = first.position(QStringLiteral("room"));
    for (const SqlRow& row : result.rows) {
        SearchHit hit;
        hit.id = keyValue(row.at(id));
        // A hit on a speaker carries only its kind and id; any other kind is taken as a session
        // and gets the texts to show.
        if (row.at(kind).integer == 1) {
            hit.kind = SearchHit::Kind::Speaker;
        } else {
            hit.day = static_cast<int>(row.at(day).integer);
            hit.title = textOf(row.at(title));
            hit.time = textOf(row.at(time));
            hit.room = textOf(row.at(room));
        }
        hits.append(std::move(hit));
    }
    return hits;
}

// Answers a request that is still wanted; the one who hears it may drop it at once.
void deliver(const QPointer<SearchRequest>& request, const QList<SearchHit>& hits) {
    if (!request)
        return;
    emit request->found({request->query(), hits});
    if (request)
        request->deleteLater();
}

} // namespace

SearchIndex::SearchIndex(platform::Activity& activity, std::function<void(const QString&)> log, Files files)
    : m_activity(activity)
    , m_log(std::move(log))
    , m_files(std::move(files))
    , m_connection(activity) {
    // Lets SQL call `searchTextOfHtml` by this name on the index's connection.
    m_connection.defineTextFunction(search_schema::kTextFunction,
                                    [](QByteArrayView html) { return searchTextOfHtml(html); });
}

SearchIndex::~SearchIndex() = default;

// Returns at once; the hits come later through the request's `found` signal. Opening and building
// are queued ahead of each search, but pass straight on when the state shows there is nothing to
// do.
SearchRequest* SearchIndex::find(const QString& typed) {
    auto* request = new SearchRequest(typed, &m_context);
    const std::optional<QString> expression = searchExpression(typed);
    if (!expression) {
        // Typed text that gives no expression is answered with no hits, without opening the index.
        answer(request, {});
        return request;
    }
    enqueue([this](const Done& next) { open(next); });
    enqueue([this](const Done& next) { build(next); });
    enqueue([this, request = QPointer<SearchRequest>(request), expression = *expression](const Done& next) {
        // A request dropped while it waited is not run.
        if (request)
            search(request, expression);
        // Called once the search is handed to the connection, not when its hits arrive, so a slow
        // search does not hold up the queue.
        next();
    });
    return request;
}

// Queues the same first two jobs as `find`, so that a later search finds the index ready.
void SearchIndex::prepare() {
    enqueue([this](const Done& next) { open(next); });
    enqueue([this](const Done& next) { build(next); });
}

void SearchIndex::recordChanged(const DataUpdater::RecordChange& change) {
    (change.session ? m_changedSessions : m_changedSpeakers).append(change.key);
    // While the index is unopened and has no file there is nothing to mark. The key is noted
    // before this test, so it is kept either way.
    if (std::exchange(m_changesSeen, true) || (m_state == State::Closed && !QFileInfo::exists(m_files.index)))
        return;
    // Before the programme holds much that the index lacks: a stop from here on leaves it
    // marked, and the next use builds it afresh.
    enqueue([this](const Done& next) { open(next); });
    enqueue([this](const Done& next) { markStale(next); });
}

void SearchIndex::catchUp() {
    if (m_changedSessions.isEmpty() && m_changedSpeakers.isEmpty())
        return;
    if (m_state == State::Closed && !QFileInfo::exists(m_files.index)) {
        // Built at its first use, with every change in it.
        m_changedSessions.clear();
        m_changedSpeakers.clear();
        return;
    }
    // The keys are taken when `applyChanges` runs, not here, so changes noted while the job waits
    // are worked in with it.
    enqueue([this](const Done& next) { open(next); });
    enqueue([this](const Done& next) { applyChanges(next); });
}

void SearchIndex::programmeReplaced() {
    if (m_state == State::Closed && !QFileInfo::exists(m_files.index))
        return;
    enqueue([this](const Done& next) { open(next); });
    enqueue([this](const Done& next) { forget(next); });
}

// A job must call `next` exactly once: without the call the queue stands still for good, and a
// second call would start another job beside the one running.
void SearchIndex::enqueue(std::function<void(const Done& next)> job) {
    m_jobs.push_back(std::move(job));
    if (!m_running)
        runNext();
}

void SearchIndex::runNext() {
    if (m_jobs.empty()) {
        m_running = false;
        return;
    }
    m_running = true;
    // Moved out of the queue before it runs, since the job may add to the queue or, by calling
    // `next`, take from it.
    const std::function<void(const Done&)> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    job([this] { runNext(); });
}

void SearchIndex::open(const Done& next) {
    // Broken counts as opened too, so an opening that failed is not tried again by each search.
    if (m_state != State::Closed) {
        next();
        return;
    }
    openFile(next);
}

// To be called before `openAsync`, so that neither signal is missed. The connection is opened more
// than once when a damaged file is replaced, and handlers left from an earlier opening would run
// again at the later one. Both handlers hang on one object, so whichever signal comes first lets
// go of both.
void SearchIndex::whenOpened(const Done& opened, const std::function<void(const SqlError&)>& failed) {
    // The connection's open signals are its own, not a statement's: they are let go once heard.
    auto* handlers = new QObject(&m_context);
    auto heard = [this, handlers] {
        QObject::disconnect(&m_connection, nullptr, handlers, nullptr);
        handlers->deleteLater();
    };
    QObject::connect(&m_connection, &platform::SqlConnection::opened, handlers, [heard, opened] {
        heard();
        opened();
    });
    QObject::connect(&m_connection, &platform::SqlConnection::openFailed, handlers,
                     [heard, failed](const SqlError& e) {
                         heard();
                         failed(e);
                     });
}

void SearchIndex::openFile(const Done& next) {
    whenOpened([this, next] { attachProgramme(next); },
               [this, next](const SqlError& e) {
                   // Damage is repaired once in a run; if the new file is damaged as well, the
                   // state becomes Broken instead of going round again.
                   if (e.fileDamaged() && !m_damageReplaced) {
                       replaceDamagedFile(e.message, next);
                       return;
                   }
                   m_state = State::Broken;
                   cannotAnswer(QStringLiteral("%1 does not open (%2)").arg(m_files.index, e.message));
                   next();
               });
    m_connection.openAsync(m_files.index);
}

void SearchIndex::attachProgramme(const Done& next) {
    // Attaching a file that is missing would create it empty, where the programme is installed.
    if (!QFileInfo::exists(m_files.sessions) || !QFileInfo::exists(m_files.speakers)) {
        m_state = State::Broken;
        cannotAnswer(QStringLiteral("the programme is not installed"));
        next();
        return;
    }
    // The path is bound as a value, so quotes in it need no escaping.
    const QString attach = QStringLiteral("ATTACH DATABASE :file AS %1");
    runInOrder(
        {{attach.arg(search_schema::kSessionsSchema), {{":file", SqlValue::fromText(m_files.sessions)}}},
         {attach.arg(search_schema::kSpeakersSchema), {{":file", SqlValue::fromText(m_files.speakers)}}}},
        false, [this, next](const SqlError* failure) {
            if (!failure) {
                readVersion(next);
                return;
            }
            m_state = State::Broken;
            cannotAnswer(QStringLiteral("the programme cannot be read (%1)").arg(failure->message));
            next();
        });
}

void SearchIndex::readVersion(const Done& next) {
    SqlStatement* stmt = m_connection.execute(kUserVersion);
    QObject::connect(stmt, &SqlStatement::result, &m_context, [this, next](const SqlResult& r) {
        // SQLite gives a new file the `user_version` 0. A new file, one marked stale and one with
        // another version therefore all read as Absent, and `build` fills them.
        const bool current =
            !r.rows.isEmpty() &&
            r.rows.first().value(QStringLiteral("user_version")).integer == search_schema::kVersion;
        m_state = current ? State::Current : State::Absent;
        next();
    });
    QObject::connect(stmt, &SqlStatement::failed, &m_context, [this, next](const SqlError& e) {
        if (e.fileDamaged() && !m_damageReplaced) {
            replaceDamagedFile(e.message, next);
            return;
        }
        m_state = State::Broken;
        cannotAnswer(QStringLiteral("%1 cannot be read (%2)").arg(m_files.index, e.message));
        next();
    });
}

// Runs inside the job that met the damage and takes over its `next`, so the queue waits until the
// new file is open or has failed to open.
void SearchIndex::replaceDamagedFile(const QString& why, const Done& next) {
    m_log(QStringLiteral("the search index %1 is damaged (%2); it is built afresh").arg(m_files.index, why));
    // Set before the file is opened again, since `openFile` and `readVersion` ask it whether they
    // may replace the file.
    m_damageReplaced = true;
    m_state = State::Closed;
    // The connection lets go of the file by opening an empty database in its place.
    whenOpened(
        [this, next] {
            // The -wal and -shm files belong to the database beside them; left behind, an old log
            // could be taken for part of the new file.
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(m_files.index + suffix);
            openFile(next);
        },
        [this, next](const SqlError& e) {
            m_state = State::Broken;
            cannotAnswer(e.message);
            next();
        });
    m_connection.openAsync(QStringLiteral(":memory:"));
}

void SearchIndex::build(const Done& next) {
    // Only Absent is built: Current needs nothing, and Broken could not take it.
    if (m_state != State::Absent) {
        next();
        return;
    }
    QList<Statement> statements;
    // The old tables are dropped first, as a stale index or one of another version may still have
    // them.
    for (const QString& text : search_schema::dropTables() + search_schema::createTables())
        statements.append({text});
    for (const QString& text : search_schema::fillSessions(false) + search_schema::fillSpeakers(false))
        statements.append({text});
    // Written in the same transaction as the tables, so the file carries the current version only
    // if all of its content was committed with it.
    statements.append({QStringLiteral("PRAGMA user_version = %1").arg(search_schema::kVersion)});
    runInOrder(std::move(statements), true, [this, next](const SqlError* failure) {
        if (!failure) {
            m_state = State::Current;
            // They are in what was just built.
            m_changedSessions.clear();
            m_changedSpeakers.clear();
            next();
            return;
        }
        if (failure->fileDamaged() && !m_damageReplaced) {
            // With the new file open the state is Absent and `build` starts over; if the opening
            // failed the state is Broken, and `build` only calls `next`.
            replaceDamagedFile(failure->message, [this, next] { build(next); });
            return;
        }
        m_state = State::Broken;
        cannotAnswer(QStringLiteral("the search index is not built (%1)").arg(failure->message));
        next();
    });
}

// Only the file is marked. `m_state` stays Current, so searches in this run go on with the index
// as it is until `applyChanges` brings it up to date.
void SearchIndex::markStale(const Done& next) {
    if (m_state != State::Current) {
        next();
        return;
    }
    runInOrder({{kUserVersion + QStringLiteral(" = 0")}}, false, [next](const SqlError*) { next(); });
}

void SearchIndex::applyChanges(const Done& next) {
    // Emptied even when the state is not Current: an Absent index is filled from the whole
    // programme later, so single keys are of no more use.
    const SqlValue sessions = keysOf(std::exchange(m_changedSessions, {}));
    const SqlValue speakers = keysOf(std::exchange(m_changedSpeakers, {}));
    if (m_state != State::Current) {
        next();
        return;
    }
    QList<Statement> statements;
    // The old entries of the changed keys go before the new ones are filled in, so a record does
    // not stand in the index twice.
    for (const QString& text : search_schema::forgetSessions() + search_schema::fillSessions(true))
        statements.append({text, {{":changed", sessions}}});
    for (const QString& text : search_schema::forgetSpeakers() + search_schema::fillSpeakers(true))
        statements.append({text, {{":changed", speakers}}});
    // Puts back the version that `markStale` set to 0, in the same transaction as the changes.
    statements.append({QStringLiteral("PRAGMA user_version = %1").arg(search_schema::kVersion)});
    runInOrder(std::move(statements), true, [this, next](const SqlError* failure) {
        if (failure) {
            // The transaction did not go through, so the index lacks the changes; Absent makes the
            // `build` queued by the next search or `prepare` fill it anew.
            m_state = State::Absent;
            m_log(QStringLiteral("the search index misses the update (%1); it is built afresh at "
                                 "its next use")
                      .arg(failure->message));
        }
        next();
    });
}

void SearchIndex::forget(const Done& next) {
    if (m_state != State::Current) {
        next();
        return;
    }
    // Set before the statement runs, so this run stops using the old programme's index even if the
    // mark cannot be written.
    m_state = State::Absent;
    runInOrder({{kUserVersion + QStringLiteral(" = 0")}}, false, [this, next](const SqlError* failure) {
        if (failure)
            m_log(QStringLiteral("the search index cannot be marked for building afresh (%1)")
                      .arg(failure->message));
        next();
    });
}

void SearchIndex::search(SearchRequest* request, const QString& expression) {
    if (m_state != State::Current) {
        // A request is answered even when the index is of no use, so the caller does not wait for
        // a signal that will not come.
        answer(request, {});
        return;
    }
    SqlStatement* stmt =
        m_connection.execute(search_schema::query(), {{":match", SqlValue::fromText(expression)}});
    // The request may be dropped while the statement runs; the pointer is then null and `deliver`
    // does nothing.
    QPointer<SearchRequest> target(request);
    QObject::connect(stmt, &SqlStatement::result, &m_context,
                     [target](const SqlResult& r) { deliver(target, hitsOf(r)); });
    QObject::connect(stmt, &SqlStatement::failed, &m_context, [this, target](const SqlError& e) {
        // The searches that follow wait for the file to be built afresh (or find nothing when it
        // was already, this run).
        if (!e.fileDamaged()) {
            m_log(QStringLiteral("a search failed: %1").arg(e.message));
        } else if (m_state == State::Current && !m_damageReplaced) {
            m_state = State::Absent;
            enqueue([this, why = e.message](const Done& next) { replaceDamagedFile(why, next); });
        } else if (m_state == State::Current) {
            m_state = State::Broken;
            cannotAnswer(QStringLiteral("%1 is damaged again (%2)").arg(m_files.index, e.message));
        }
        // A failed search ends as one without hits, and this also releases the request.
        deliver(target, {});
    });
}

void SearchIndex::answer(SearchRequest* request, QList<SearchHit> hits) {
    // Never before `find` has returned, so that the caller hears it.
    m_activity.begin();
    QMetaObject::invokeMethod(
        &m_context,
        [this, target = QPointer<SearchRequest>(request), hits = std::move(hits)] {
            m_activity.end();
            deliver(target, hits);
        },
        Qt::QueuedConnection);
}

void SearchIndex::runInOrder(QList<Statement> statements, bool transaction,
                             std::function<void(const SqlError* failure)> done) {
    // BEGIN and COMMIT become ordinary steps of the list, so a COMMIT that fails is rolled back
    // and reported like any other step.
    if (transaction) {
        statements.prepend({QStringLiteral("BEGIN")});
        statements.append({QStringLiteral("COMMIT")});
    }
    // Shared by the slots of the running statement, which keeps the texts, the parameters and
    // `done` alive after this call has returned.
    auto chain = std::make_shared<Chain>(Chain{std::move(statements), transaction, std::move(done)});
    runStep(chain, 0);
}

// Each statement is started from the result of the one before, so a failure leaves the rest unrun.
// `done` is called with null once the index has passed the last statement, which for an empty list
// is at once.
void SearchIndex::runStep(const std::shared_ptr<Chain>& chain, qsizetype at) {
    if (at == chain->statements.size()) {
        chain->done(nullptr);
        return;
    }
    const Statement& statement = chain->statements.at(at);
    SqlStatement* stmt = m_connection.execute(statement.text, statement.params);
    QObject::connect(stmt, &SqlStatement::result, &m_context,
                     [this, chain, at](const SqlResult&) { runStep(chain, at + 1); });
    QObject::connect(stmt, &SqlStatement::failed, &m_context, [this, chain](const SqlError& e) {
        if (chain->transaction)
            m_connection.execute(QStringLiteral("ROLLBACK"));
        // The error belongs to the signal and is good only during this call, so `done` must copy
        // what it wants to keep.
        chain->done(&e);
    });
}

void SearchIndex::cannotAnswer(const QString& why) {
    // Only the first reason is logged; the searches after it would meet the same trouble and fill
    // the log.
    if (std::exchange(m_brokenSaid, true))
        return;
    m_log(QStringLiteral("searches find nothing this run: %1").arg(why));
}
