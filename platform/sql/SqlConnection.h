#pragma once

#include "sql/SqlValue.h"

#include <QObject>
#include <memory>

namespace platform {

class Activity;
class Answers;
class ConnectionThread;
class SqlWorker;

// One statement on its way: a fresh object for every execution. Exactly one of `result` or
// `failed` is emitted, on the event thread; the object deletes itself afterwards.
class SqlStatement : public QObject {
    Q_OBJECT

public:
    SqlStatement(QString text, SqlParams params, QObject* parent)
        : QObject(parent)
        , m_text(std::move(text))
        , m_params(std::move(params)) {}

    const QString& text() const { return m_text; }
    const SqlParams& params() const { return m_params; }

signals:
    void result(const platform::SqlResult& result);
    void failed(const platform::SqlError& error);

private:
    QString m_text;
    SqlParams m_params;
};

// An asynchronous connection to one database file. Statements run one at a time, in the order
// they were started, on the connection's own thread; their outcomes arrive as signals on the
// event thread. Each statement commits on its own. Destroying the connection runs every
// statement started before it (their outcomes are dropped) and then closes the file.
class SqlConnection : public QObject {
    Q_OBJECT

public:
    explicit SqlConnection(Activity& activity, QObject* parent = nullptr);
    ~SqlConnection() override;

    // Opens the file for reading and writing (created empty when missing), or for reading only
    // when it can be read but not written (a full disk). Emits exactly one of `opened` or
    // `openFailed`.
    void openAsync(const QString& path);
    // Once opened: why the file could only be opened for reading (the system's words), or an
    // empty text when it can be written. Statements that write then fail as any other.
    const QString& readOnlyReason() const { return m_readOnlyReason; }
    // Statements with `:name` parameters. Starting one before the open has finished is fine:
    // it runs after the open, and fails when the open failed. With a sink, every row goes to
    // it, on the connection's thread, before the (then empty) result arrives.
    SqlStatement* execute(const QString& text, const SqlParams& params = {}, SqlRowSink sink = {});
    // Makes a function known to the statements started after this call, under the file opened
    // now and any opened later. A NULL argument gives NULL; any other is read as text.
    void defineTextFunction(const QString& name, SqlTextFunction function);

signals:
    void opened();
    void openFailed(const platform::SqlError& error);

private:
    Activity& m_activity;
    std::shared_ptr<Answers> m_answers;
    // Used on the connection's thread only, and deleted there.
    SqlWorker* m_worker;
    std::unique_ptr<ConnectionThread> m_thread;
    QString m_readOnlyReason;
};

} // namespace platform
