#include "sql/SqlConnection.h"

#include "sql/Handoff.h"
#include "sql/SqlWorker.h"
#include "system/Activity.h"

#include <QAbstractEventDispatcher>
#include <QPointer>

namespace platform {

SqlConnection::SqlConnection(Activity& activity, QObject* parent)
    : QObject(parent)
    , m_activity(activity)
    , m_worker(new SqlWorker)
    , m_handoff(std::make_shared<Handoff>()) {
    m_worker->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("sql"));
    m_thread.start();
    // Each side waits a little for what the other is about to hand it before its loop sleeps.
    if (QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance(thread())) {
        connect(events, &QAbstractEventDispatcher::aboutToBlock, this,
                [handoff = m_handoff] { handoff->beforeEventThreadSleeps(); });
    }
    QMetaObject::invokeMethod(m_worker, [handoff = m_handoff] {
        QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
        QObject::connect(events, &QAbstractEventDispatcher::aboutToBlock, events,
                         [handoff] { handoff->beforeConnectionThreadSleeps(); });
    });
}

SqlConnection::~SqlConnection() {
    // The worker closes its database on its own thread, after every statement queued before
    // it, and only then ends the thread's loop: a loop told to end from here could stop with
    // statements and the close still queued. A closed database leaves no write-ahead log.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] {
        delete worker;
        QThread::currentThread()->quit();
    });
    m_thread.wait();
}

void SqlConnection::openAsync(const QString& path) {
    m_activity.begin();
    QPointer<SqlConnection> self(this);
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, self, path, &activity = m_activity] {
        auto opened = worker->open(path);
        QMetaObject::invokeMethod(
            &activity,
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
            Qt::QueuedConnection);
    });
}

SqlStatement* SqlConnection::execute(const QString& text, const SqlParams& params, SqlRowSink sink) {
    auto* statement = new SqlStatement(text, params, this);
    m_activity.begin();
    QPointer<SqlStatement> target(statement);
    // A statement that hands its rows to a sink reads a whole table (the load) and takes far
    // longer than a hand-over wait: nothing waits for it.
    const bool quick = !sink;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, target, text, params, sink = std::move(sink),
                                         &activity = m_activity, handoff = m_handoff, quick] {
        if (quick)
            handoff->taken();
        auto ran = worker->run(text, params, sink);
        QMetaObject::invokeMethod(
            &activity,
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
            Qt::QueuedConnection);
        if (quick)
            handoff->answered();
    });
    if (quick)
        m_handoff->sent();
    return statement;
}

} // namespace platform
