#include "sql/SqlConnection.h"

#include "sql/Answers.h"
#include "sql/ConnectionThread.h"
#include "sql/SqlWorker.h"
#include "system/Activity.h"

#include <QAbstractEventDispatcher>
#include <QPointer>

namespace platform {

SqlConnection::SqlConnection(Activity& activity, QObject* parent)
    : QObject(parent)
    , m_activity(activity)
    , m_answers(std::make_shared<Answers>(activity))
    , m_worker(new SqlWorker)
    , m_thread(std::make_unique<ConnectionThread>()) {
    if (QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance(thread())) {
        connect(events, &QAbstractEventDispatcher::aboutToBlock, this,
                [answers = m_answers] { answers->beforeEventThreadSleeps(); });
    }
}

SqlConnection::~SqlConnection() {
    // The worker closes its database on its own thread, after every statement queued before it,
    // and the thread ends once it has run them all. A closed database leaves no write-ahead log.
    m_thread->post([worker = m_worker] { delete worker; }, false);
    m_thread.reset();
}

void SqlConnection::openAsync(const QString& path) {
    m_activity.begin();
    QPointer<SqlConnection> self(this);
    m_thread->post(
        [worker = m_worker, answers = m_answers, self, path, &activity = m_activity] {
            auto opened = worker->open(path);
            answers->hand(
                [self, opened = std::move(opened), &activity] {
                    activity.end();
                    if (!self)
                        return;
                    self->m_readOnlyReason = opened ? opened->readOnlyReason : QString();
                    if (opened)
                        emit self->opened();
                    else
                        emit self->openFailed(opened.problem());
                },
                false);
        },
        false);
}

SqlStatement* SqlConnection::execute(const QString& text, const SqlParams& params, SqlRowSink sink) {
    auto* statement = new SqlStatement(text, params, this);
    m_activity.begin();
    QPointer<SqlStatement> target(statement);
    // A statement that hands its rows to a sink reads a whole table (the load) and takes far
    // longer than a brief wait: nobody waits for it.
    const bool quick = !sink;
    if (quick)
        m_answers->expectQuick();
    m_thread->post(
        [worker = m_worker, answers = m_answers, target, text, params, sink = std::move(sink),
         &activity = m_activity, quick] {
            auto ran = worker->run(text, params, sink);
            answers->hand(
                [target, ran = std::move(ran), &activity] {
                    activity.end();
                    if (!target)
                        return;
                    if (ran)
                        emit target->result(ran.value());
                    else
                        emit target->failed(ran.problem());
                    target->deleteLater();
                },
                quick);
        },
        quick);
    return statement;
}

void SqlConnection::defineTextFunction(const QString& name, SqlTextFunction function) {
    m_thread->post([worker = m_worker, name = name.toUtf8(),
                    function = std::move(function)]() mutable { worker->define(name, std::move(function)); },
                   false);
}

} // namespace platform
