#include "sql/SqlConnection.h"

#include "sql/SqlWorker.h"
#include "system/Activity.h"

#include <QPointer>

namespace platform {

SqlConnection::SqlConnection(Activity& activity, QObject* parent)
    : QObject(parent)
    , m_activity(activity)
    , m_worker(new SqlWorker) {
    m_worker->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("sql"));
    m_thread.start();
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
        SqlError error;
        QString readOnlyReason;
        const bool ok = worker->open(path, error, readOnlyReason);
        QMetaObject::invokeMethod(
            &activity,
            [self, ok, error, readOnlyReason, &activity] {
                activity.end();
                if (!self)
                    return;
                self->m_readOnlyReason = ok ? readOnlyReason : QString();
                if (ok)
                    emit self->opened();
                else
                    emit self->openFailed(error);
            },
            Qt::QueuedConnection);
    });
}

SqlStatement* SqlConnection::execute(const QString& text, const SqlParams& params, SqlRowSink sink) {
    auto* statement = new SqlStatement(text, params, this);
    m_activity.begin();
    QPointer<SqlStatement> target(statement);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, target, text, params, sink = std::move(sink), &activity = m_activity] {
            SqlResult result;
            SqlError error;
            const bool ok = worker->run(text, params, sink, result, error);
            QMetaObject::invokeMethod(
                &activity,
                [target, ok, result = std::move(result), error, &activity] {
                    activity.end();
                    if (!target)
                        return;
                    if (ok)
                        emit target->result(result);
                    else
                        emit target->failed(error);
                    target->deleteLater();
                },
                Qt::QueuedConnection);
        });
    return statement;
}

} // namespace platform
