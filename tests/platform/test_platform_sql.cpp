// The asynchronous SQLite connection against real files: order of execution, the thread the
// outcomes arrive on, parameter binding and storage classes, failures, and the activity count
// that the scripted driver waits on.

#include "FixturePackage.h"
#include "sql/SqlConnection.h"
#include "system/Activity.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using platform::Activity;
using platform::SqlConnection;
using platform::SqlError;
using platform::SqlParams;
using platform::SqlResult;
using platform::SqlRowAccess;
using platform::SqlStatement;
using platform::SqlValue;

// The data tables of valuesKeepTheirStorageClass and failures carry these types through addColumn
// and QFETCH, which need them known as metatypes.
Q_DECLARE_METATYPE(SqlValue)
Q_DECLARE_METATYPE(SqlParams)

namespace {

// Twenty seconds bound a wait that would otherwise hang. The waits return as soon as what they
// wait for arrives, so a passing run does not spend this time.
constexpr int kTimeoutMs = 20000;

// Compares the calling thread with the one the application object lives in, so that object must
// exist. Outcome handlers expect true here; the text function, which runs on the connection's
// thread, expects false.
bool onEventThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// How one tracked statement ended. The index is its place in the order of tracking, not of
// arrival, so comparing it with the place in the list shows whether the order was kept. When ok is
// true the error stays at its default, otherwise the result does.
struct Outcome {
    int index = 0;
    bool ok = false;
    SqlResult result;
    SqlError error;
    bool onEventThread = false;
};

// Collects statement outcomes in the order they arrive and runs the event loop until enough
// have arrived.
class Outcomes {
public:
    // Gives the statement the next index and listens to both of its possible endings. The
    // statement is also the context of the connections, so deleting it ends them. The handlers
    // keep a pointer to this object, which must therefore outlive the outcomes still to come. The
    // statement is returned so that a test can connect handlers of its own.
    SqlStatement* track(SqlStatement* statement) {
        const int index = m_started++;
        QObject::connect(statement, &SqlStatement::result, statement, [this, index](const SqlResult& r) {
            arrived({index, true, r, {}, onEventThread()});
        });
        QObject::connect(statement, &SqlStatement::failed, statement, [this, index](const SqlError& e) {
            arrived({index, false, {}, e, onEventThread()});
        });
        return statement;
    }

    // Waits for every tracked statement; false on time-out.
    bool waitForAll() {
        // If everything has arrived already, no later arrival would quit the loop, and it would
        // run until the time-out.
        if (m_list.size() >= m_started)
            return true;
        QEventLoop loop;
        // The loop lives on the stack, so arrived() may reach it only while exec() runs. The
        // pointer is cleared afterwards, because an outcome that comes after a time-out would
        // otherwise quit a loop that is gone.
        m_loop = &loop;
        // With the loop as its context, the timer is dropped when the loop is destroyed early and
        // never fires on a dead object.
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        m_loop = nullptr;
        // exec() returns after the last outcome as well as after the time-out, so the counts
        // decide which of the two it was.
        return m_list.size() >= m_started;
    }

    const QList<Outcome>& list() const { return m_list; }
    // The outcome that arrived last, which is that of the last statement when the order was kept.
    // The list must not be empty, so tests wait first.
    const Outcome& last() const { return m_list.last(); }

private:
    // Appends before it compares, so the outcome that completes the count is the one that ends the
    // wait. Outside waitForAll() there is no loop and the outcome is just stored.
    void arrived(const Outcome& outcome) {
        m_list.append(outcome);
        if (m_loop && m_list.size() >= m_started)
            m_loop->quit();
    }

    QList<Outcome> m_list;
    int m_started = 0;
    QEventLoop* m_loop = nullptr;
};

// Limits the size of every file the process writes for as long as it lives: a write past it
// fails (EFBIG), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // A write past the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write returns EFBIG instead. The member keeps the handler that was
        // in place before, for the destructor.
        m_ignoredSignal = std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &m_before) != 0)
            return;
        rlimit limited = m_before;
        // The soft limit may not exceed the hard one, so the smaller value is taken. The hard
        // limit stays as it was, because a process without privileges could not raise it again
        // afterwards.
        limited.rlim_cur = std::min(bytes, m_before.rlim_max);
        m_holds = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        // The old limit comes back before the old signal handler; in the other order a write in
        // between could still end the process. The limit is put back only if it was changed.
        if (m_holds)
            setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_ignoredSignal);
    }
    // A copy would restore the limit and the handler a second time, possibly while the first
    // object still relies on them.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the limit could not be read or set. A test must ask before it relies on writes
    // failing.
    bool holds() const { return m_holds; }

private:
    rlimit m_before{};
    void (*m_ignoredSignal)(int) = nullptr;
    bool m_holds = false;
};

// QSignalSpy::wait() notices only emissions that come after it is called, so a signal already
// recorded has to be looked for first.
bool waitForSignal(QSignalSpy& spy) {
    return !spy.isEmpty() || spy.wait(kTimeoutMs);
}

} // namespace

// The tests make the Activity before the SqlConnection that is given it, so the connection is
// destroyed first, while its activity still exists.
class SqlConnectionTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each of its data rows. The growing number
    // gives every run a path of its own, so no tables are left over from an earlier one.
    void init() {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("test-%1.db").arg(++m_fileNumber));
    }

    void statementsRunInStartOrderAndArriveOnTheEventThread() {
        Activity activity;
        SqlConnection connection(activity);
        QSignalSpy opened(&connection, &SqlConnection::opened);
        // The open is only started here. The statements below are queued without waiting for it.
        connection.openAsync(m_path);
        Outcomes outcomes;
        constexpr int kInserts = 40;
        outcomes.track(connection.execute("CREATE TABLE t (n INTEGER)"));
        for (int n = 0; n < kInserts; ++n)
            outcomes.track(
                connection.execute("INSERT INTO t (n) VALUES (:n)", {{":n", SqlValue::fromInteger(n)}}));
        outcomes.track(connection.execute("SELECT n FROM t ORDER BY rowid"));
        // The open, the CREATE, 40 inserts and the SELECT make 43 activities. They are counted
        // before this thread waits or handles events, so none has ended yet.
        QCOMPARE(activity.outstanding(), kInserts + 3);

        QVERIFY(outcomes.waitForAll());
        QCOMPARE(opened.count(), 1);
        // The open is not a tracked statement, so 42 outcomes are expected where 43 activities
        // were counted.
        QCOMPARE(outcomes.list().size(), kInserts + 2);
        for (int i = 0; i < outcomes.list().size(); ++i) {
            const Outcome& o = outcomes.list().at(i);
            // Arrival position and start index must agree for each outcome; a single swap would
            // show here.
            QCOMPARE(o.index, i);
            QVERIFY2(o.ok, qPrintable(o.error.message));
            QVERIFY(o.onEventThread);
        }
        // Outcome 0 belongs to the CREATE, so outcome 1 is the first INSERT, which adds one row.
        QCOMPARE(outcomes.list().at(1).result.rowsAffected, qint64(1));
        // Rowids grow with each insert, so row n holding the value n shows that the inserts also
        // ran in the order they were started, not merely that they reported in it.
        const QList<platform::SqlRow>& rows = outcomes.last().result.rows;
        QCOMPARE(rows.size(), kInserts);
        for (int n = 0; n < kInserts; ++n)
            QCOMPARE(rows.at(n).value("n").integer, std::int64_t(n));
        QCOMPARE(activity.outstanding(), 0);
        QVERIFY(QFile::exists(m_path));
    }

    // An outcome runs while the event thread waits for it, or from an event when it was busy;
    // either way every outcome arrives: in an event loop that an outcome's handler starts, and
    // to a caller that polls for events without ever waiting for them.
    void everyOutcomeArrivesHoweverTheEventThreadWaits() {
        Activity activity;
        SqlConnection connection(activity);
        connection.openAsync(m_path);
        SqlStatement* first = connection.execute("SELECT 1 AS n");
        std::int64_t inner = 0;
        bool innerArrived = false;
        // The spy's wait() runs a nested event loop inside the handler of the first result. The
        // second outcome must get through while the delivery of the first is still on the call
        // stack.
        connect(first, &SqlStatement::result, this, [&] {
            SqlStatement* second = connection.execute("SELECT 2 AS n");
            connect(second, &SqlStatement::result, this,
                    [&](const SqlResult& r) { inner = r.rows.value(0).value("n").integer; });
            QSignalSpy arrived(second, &SqlStatement::result);
            innerArrived = arrived.wait(kTimeoutMs);
        });
        // This spy connects after the handler above and hears the signal after it. When its wait
        // returns true, the handler has finished and innerArrived and inner can be read.
        QSignalSpy firstArrived(first, &SqlStatement::result);
        QVERIFY(firstArrived.wait(kTimeoutMs));
        QVERIFY(innerArrived);
        QCOMPARE(inner, std::int64_t(2));

        Outcomes polled;
        for (int n = 0; n < 20; ++n)
            polled.track(connection.execute("SELECT :n AS n", {{":n", SqlValue::fromInteger(n)}}));
        // Without WaitForMoreEvents, processEvents() returns at once when nothing is pending, so
        // the loop never sleeps waiting for an outcome. The clock ends it if outcomes go missing.
        QElapsedTimer waited;
        waited.start();
        while (polled.list().size() < 20 && waited.elapsed() < kTimeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCOMPARE(polled.list().size(), 20);
        for (int n = 0; n < 20; ++n)
            QCOMPARE(polled.list().at(n).result.rows.value(0).value("n").integer, std::int64_t(n));
        QCOMPARE(activity.outstanding(), 0);
    }

    void statementStartedBeforeTheOpenRunsAfterIt() {
        Activity activity;
        SqlConnection connection(activity);
        // Both handlers append on the event thread, so the list needs no lock and its order is the
        // order of the signals.
        QStringList order;
        connect(&connection, &SqlConnection::opened, this, [&] { order << "opened"; });
        connection.openAsync(m_path);
        Outcomes outcomes;
        // Started right after openAsync(), before this thread has handled any event that could
        // report the open.
        SqlStatement* statement = outcomes.track(connection.execute("SELECT 7 AS seven"));
        connect(statement, &SqlStatement::result, this, [&] { order << "result"; });
        QVERIFY(outcomes.waitForAll());
        QVERIFY2(outcomes.last().ok, qPrintable(outcomes.last().error.message));
        QCOMPARE(outcomes.last().result.rows.value(0).value("seven").integer, std::int64_t(7));
        QCOMPARE(order, QStringList({"opened", "result"}));
        QCOMPARE(activity.outstanding(), 0);
    }

    // A text function runs on the connection's thread for every text, number as text, NULL as
    // NULL, and is there for files opened after it was defined too.
    void aTextFunctionServesEveryFileOpened() {
        Activity activity;
        SqlConnection connection(activity);
        // Written on the connection's thread and read on this one, hence atomic.
        std::atomic<bool> onEvent{false};
        connection.defineTextFunction("shout", [&onEvent](QByteArrayView utf8) {
            if (onEventThread())
                onEvent = true;
            return QString::fromUtf8(utf8).toUpper().toUtf8() + "!";
        });
        Outcomes outcomes;
        // One case per column. Upper-casing must work on Unicode text, as ß becomes SS and 'grüße'
        // gives GRÜSSE!; the number 12 reaches the function as the text "12" and gives 12!; a NULL
        // argument gives NULL, so the IS NULL test yields 1.
        const QString query = "SELECT shout('grüße') AS a, shout(12) AS b, shout(NULL) IS NULL AS c";
        connection.openAsync(m_path);
        outcomes.track(connection.execute(query));
        QVERIFY(outcomes.waitForAll());
        // The same connection moves on to another file once the first query is done. The function
        // is not defined again, so the second query works only if the definition is carried over.
        connection.openAsync(m_dir.filePath("other.db"));
        outcomes.track(connection.execute(query));
        QVERIFY(outcomes.waitForAll());
        for (const Outcome& o : outcomes.list()) {
            QVERIFY2(o.ok, qPrintable(o.error.message));
            const platform::SqlRow& row = o.result.rows.value(0);
            QCOMPARE(row.value("a").text, QString("GRÜSSE!"));
            QCOMPARE(row.value("b").text, QString("12!"));
            QCOMPARE(row.value("c").integer, std::int64_t(1));
        }
        // Checked after both files were queried: no call may have run on the event thread, where a
        // slow function would hold up everything else.
        QVERIFY(!onEvent);
    }

    // Pairs each value with the name that SQLite's typeof() must give it once it is stored.
    void valuesKeepTheirStorageClass_data() {
        QTest::addColumn<SqlValue>("value");
        QTest::addColumn<QString>("storageClass");
        QTest::newRow("integer") << SqlValue::fromInteger(42) << "integer";
        // Beyond the 53 bits a double holds: must not pass through floating point.
        QTest::newRow("large integer") << SqlValue::fromInteger(-9007199254740993LL) << "integer";
        QTest::newRow("real") << SqlValue::fromReal(2.5) << "real";
        // A real without a fraction is the case where an integer could come back unnoticed: 3.0
        // must stay real and not turn into 3.
        QTest::newRow("whole real") << SqlValue::fromReal(3.0) << "real";
        QTest::newRow("text") << SqlValue::fromText("Grüße aus Köln ✓") << "text";
        // Empty text and NULL are different values in SQLite and must not be merged on the way in
        // or out.
        QTest::newRow("empty text") << SqlValue::fromText("") << "text";
        // Taken for a number, this would come back as 42 and lose its leading zeros.
        QTest::newRow("text of digits") << SqlValue::fromText("0042") << "text";
        QTest::newRow("null") << SqlValue::null() << "null";
    }

    void valuesKeepTheirStorageClass() {
        QFETCH(SqlValue, value);
        QFETCH(QString, storageClass);
        Activity activity;
        SqlConnection connection(activity);
        connection.openAsync(m_path);
        Outcomes outcomes;
        // A column without a declared type keeps every value in the class it was bound with.
        outcomes.track(connection.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v)"));
        // The parameters are listed in the opposite order to their placeholders, so the row comes
        // out right only if they are bound by name.
        outcomes.track(connection.execute("INSERT INTO t (id, v) VALUES (:id, :v)",
                                          {{":v", value}, {":id", SqlValue::fromInteger(1)}}));
        // The row is read by the names given with AS. typeof() lets SQLite itself say what was
        // stored, apart from how the value is read back.
        outcomes.track(connection.execute("SELECT id, v AS stored, typeof(v) AS kind FROM t"));
        QVERIFY(outcomes.waitForAll());
        for (const Outcome& o : outcomes.list())
            QVERIFY2(o.ok, qPrintable(o.error.message));

        const QList<platform::SqlRow>& rows = outcomes.last().result.rows;
        QCOMPARE(rows.size(), 1);
        const platform::SqlRow& row = rows.first();
        QCOMPARE(row.size(), 3);
        QVERIFY(row.contains("id") && row.contains("stored") && row.contains("kind"));
        QCOMPARE(row.value("kind").text, storageClass);
        const SqlValue stored = row.value("stored");
        // All the listed fields are compared, not just the one the type uses, so a value read back
        // may not carry leftovers in the others.
        QCOMPARE(stored.type, value.type);
        QCOMPARE(stored.integer, value.integer);
        QCOMPARE(stored.real, value.real);
        QCOMPARE(stored.text, value.text);
    }

    // The cases fail in different ways: the first two cannot be compiled, the third is valid SQL
    // given a parameter name it does not have, and the fourth breaks the primary key when it runs.
    void failures_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<SqlParams>("params");
        QTest::addColumn<QString>("inMessage");
        QTest::newRow("malformed") << "SELEC name FROM t" << SqlParams() << "syntax error";
        QTest::newRow("unknown table") << "SELECT * FROM nowhere" << SqlParams() << "nowhere";
        // The name given begins with the real one, so matching only the start of ":ident" against
        // ":id" would wrongly accept it.
        QTest::newRow("unknown parameter") << "INSERT INTO t (id) VALUES (:id)"
                                           << SqlParams({{":ident", SqlValue::fromInteger(1)}}) << ":ident";
        QTest::newRow("constraint while stepping")
            << "INSERT INTO t (id) VALUES (:id)" << SqlParams({{":id", SqlValue::fromInteger(1)}})
            << "UNIQUE";
    }

    void failures() {
        QFETCH(QString, text);
        QFETCH(SqlParams, params);
        QFETCH(QString, inMessage);
        Activity activity;
        SqlConnection connection(activity);
        connection.openAsync(m_path);
        Outcomes outcomes;
        outcomes.track(connection.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"));
        // Puts id 1 into the table, which the constraint case then tries to insert again.
        outcomes.track(connection.execute("INSERT INTO t (id, name) VALUES (1, 'one')"));
        outcomes.track(connection.execute(text, params));
        // The connection stays usable after a failure.
        outcomes.track(connection.execute("SELECT count(*) AS n FROM t"));
        QVERIFY(outcomes.waitForAll());

        // Index 2 is the statement under test, after the CREATE and the INSERT.
        const Outcome& failed = outcomes.list().at(2);
        QVERIFY(!failed.ok);
        QVERIFY(failed.onEventThread);
        QVERIFY(!failed.error.message.isEmpty());
        QVERIFY2(failed.error.message.contains(inMessage), qPrintable(failed.error.message));
        // The details carry the text of the statement that failed, so a log entry can be traced to
        // its SQL.
        QCOMPARE(failed.error.details, text);
        QVERIFY(failed.error.code != 0);
        QVERIFY(outcomes.last().ok);
        // Still the one row inserted at the start: the failed statement left nothing behind.
        QCOMPARE(outcomes.last().result.rows.value(0).value("n").integer, std::int64_t(1));
        QCOMPARE(activity.outstanding(), 0);
    }

    // A statement run again after the table changed names the columns the table has now, though
    // the connection keeps statements compiled with the names of their columns.
    void aStatementAfterASchemaChangeNamesTheNewColumns_data() {
        // The columns are those expected after the change, in table order. The second entry is the
        // column that holds the names, whether it was renamed or not; the last check of the test
        // relies on that.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("column added")
            << "ALTER TABLE t ADD COLUMN extra" << QStringList{"id", "name", "extra"};
        QTest::newRow("column renamed")
            << "ALTER TABLE t RENAME COLUMN name TO title" << QStringList{"id", "title"};
    }
    void aStatementAfterASchemaChangeNamesTheNewColumns() {
        QFETCH(QString, change);
        QFETCH(QStringList, columns);
        Activity activity;
        SqlConnection connection(activity);
        connection.openAsync(m_path);
        Outcomes outcomes;
        outcomes.track(connection.execute("CREATE TABLE t (id INTEGER, name TEXT)"));
        outcomes.track(connection.execute("INSERT INTO t VALUES (1, 'Ines'), (2, 'Omar')"));
        // The same text runs here and again after the change. A different text would be compiled
        // afresh and would not meet a statement kept from before.
        outcomes.track(connection.execute("SELECT * FROM t ORDER BY id"));
        outcomes.track(connection.execute(change));
        outcomes.track(connection.execute("SELECT * FROM t ORDER BY id"));
        QVERIFY(outcomes.waitForAll());
        for (const Outcome& o : outcomes.list())
            QVERIFY2(o.ok, qPrintable(o.error.message));
        const QList<platform::SqlRow>& before = outcomes.list().at(2).result.rows;
        const QList<platform::SqlRow>& after = outcomes.list().at(4).result.rows;
        QCOMPARE(before.size(), 2);
        QCOMPARE(before.first().size(), 2);
        QCOMPARE(after.size(), 2);
        // The exact count also catches an old name that stays beside the new one, such as both
        // name and title after the rename.
        QCOMPARE(after.first().size(), columns.size());
        for (const QString& column : columns)
            QVERIFY2(after.first().contains(column), qPrintable(column));
        // The last row is id 2, Omar. Reading it under the new name shows that the value follows
        // the column and not just the label.
        QCOMPARE(after.last().value(columns.at(1)).text, QString("Omar"));
    }

    // A sink takes a large result row by row, in order, with every value as it was stored;
    // texts that repeat down a column come out as one shared string.
    void sinkSeesEveryRowInOrder() {
        Activity activity;
        SqlConnection connection(activity);
        connection.openAsync(m_path);
        Outcomes outcomes;
        // Apart from id, the columns have no declared type, so payload can hold NULL, real, blob
        // and text as they are.
        outcomes.track(connection.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, room, title, payload)"));
        // More rows than go over in one batch, and a long text that no batch boundary may cut.
        outcomes.track(connection.execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO t SELECT i, 'Room ' || (i % 3), 'Talk ' || i || ' über Qt', "
            "CASE i % 4 WHEN 0 THEN NULL WHEN 1 THEN i * 0.5 WHEN 2 THEN x'00ff' ELSE printf('%.3000c', 'x') "
            "END FROM n"));
        struct Seen {
            std::int64_t id;
            QString room, title;
            SqlValue payload;
        };
        std::vector<Seen> seen;
        outcomes.track(
            connection.execute("SELECT * FROM t ORDER BY id", {}, [&seen](const SqlRowAccess& row) {
                // Stores the values of the row for comparison after the statement has ended; seen
                // is not read before waitForAll() returns.
                seen.push_back({row.column("id").integer, row.column("room").text, row.column("title").text,
                                row.column("payload")});
            }));
        QVERIFY(outcomes.waitForAll());
        for (const Outcome& o : outcomes.list())
            QVERIFY2(o.ok, qPrintable(o.error.message));

        QCOMPARE(seen.size(), std::size_t(1000));
        for (std::size_t k = 0; k < seen.size(); ++k) {
            // Ids start at 1 and the vector at 0. What to expect is worked out from i by the rules
            // of the INSERT: for i = 5 that is Room 2, "Talk 5 über Qt" and, as 5 % 4 is 1, the
            // payload 2.5.
            const auto i = static_cast<std::int64_t>(k + 1);
            const Seen& row = seen[k];
            QCOMPARE(row.id, i);
            QCOMPARE(row.room, QStringLiteral("Room %1").arg(i % 3));
            QCOMPARE(row.title, QStringLiteral("Talk %1 über Qt").arg(i));
            switch (i % 4) {
            case 0:
                QVERIFY(row.payload.isNull());
                break;
            case 1:
                // Here i is odd, so the value ends in .5 and a double holds it exactly.
                QCOMPARE(row.payload.real, static_cast<double>(i) * 0.5);
                break;
            case 2:
                // The length is given because the first byte is zero, which would end a plain C
                // string before it began.
                QCOMPARE(row.payload.blob, QByteArray("\x00\xff", 2));
                break;
            default:
                QCOMPARE(row.payload.text, QString(3000, 'x'));
            }
        }
        QVERIFY(seen[0].room.isSharedWith(seen[999].room)); // rows 1 and 1000 are both in Room 1
        QCOMPARE(activity.outstanding(), 0);
    }

    // A statement that fails after some of its rows have reached the sink reports the failure,
    // and the connection goes on.
    void sinkStatementFailingMidwayReportsTheFailure() {
        Activity activity;
        SqlConnection connection(activity);
        connection.openAsync(m_path);
        Outcomes outcomes;
        int rows = 0;
        // abs() of the smallest integer overflows: the 501st row fails.
        outcomes.track(connection.execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "SELECT CASE WHEN i > 500 THEN abs(-9223372036854775807 - 1) ELSE i END AS v FROM n",
            {}, [&rows](const SqlRowAccess&) { ++rows; }));
        // Queued before the failure is known, so it shows that the connection carries on without
        // help from the caller.
        outcomes.track(connection.execute("SELECT 7 AS n"));
        QVERIFY(outcomes.waitForAll());

        QVERIFY(!outcomes.list().at(0).ok);
        QVERIFY2(outcomes.list().at(0).error.message.contains("overflow"),
                 qPrintable(outcomes.list().at(0).error.message));
        // The count is exact: the 500 rows before the failing one are all handed over, even though
        // the statement as a whole fails.
        QCOMPARE(rows, 500);
        QVERIFY(outcomes.last().ok);
        QCOMPARE(outcomes.last().result.rows.value(0).value("n").integer, std::int64_t(7));
        QCOMPARE(activity.outstanding(), 0);
    }

    void fileThatIsNoDatabaseFailsToOpen() {
        // A fixed pattern of 4096 bytes that starts with 11, 48, 85. It does not begin with the
        // header of an SQLite file, and it can be compared byte for byte at the end.
        QByteArray garbage;
        for (int i = 0; i < 4096; ++i)
            garbage.append(static_cast<char>((i * 37 + 11) % 256));
        {
            // The block closes the file, so the bytes are written out before the connection opens
            // it.
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        Activity activity;
        SqlConnection connection(activity);
        QSignalSpy opened(&connection, &SqlConnection::opened);
        QSignalSpy openFailed(&connection, &SqlConnection::openFailed);
        connection.openAsync(m_path);
        Outcomes outcomes;
        // Queued behind an open that is going to fail, so its outcome depends on how the
        // connection treats statements without a database.
        outcomes.track(connection.execute("SELECT 1"));
        QVERIFY(waitForSignal(openFailed));
        QVERIFY(outcomes.waitForAll());

        QCOMPARE(opened.count(), 0);
        QCOMPARE(openFailed.count(), 1);
        const auto error = openFailed.at(0).at(0).value<SqlError>();
        QVERIFY(!error.message.isEmpty());
        // The details name the file, which the user of an app with several databases needs in
        // order to tell which one failed.
        QVERIFY2(error.details.contains(m_path), qPrintable(error.details));
        // A statement after a failed open fails rather than hanging or running on nothing.
        QVERIFY(!outcomes.last().ok);
        QVERIFY(!outcomes.last().error.message.isEmpty());
        QCOMPARE(activity.outstanding(), 0);
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A failed open must leave the file as it was, neither emptied nor turned into a new
        // database.
        QCOMPARE(file.readAll(), garbage);
    }

    // The app ends right after its last favourite: the connection goes away with statements
    // still queued. Every one of them runs, and the file is closed, leaving no write-ahead log.
    void destroyingTheConnectionRunsWhatWasQueuedAndClosesTheFile() {
        constexpr int kInserts = 300;
        {
            // The block ends without the event loop having run, so the destructor of the
            // connection meets the queue. The connection goes before the activity, which was made
            // first.
            Activity activity;
            SqlConnection connection(activity);
            connection.openAsync(m_path);
            connection.execute("CREATE TABLE t (n INTEGER)");
            for (int n = 1; n <= kInserts; ++n)
                connection.execute("INSERT INTO t (n) VALUES (:n)", {{":n", SqlValue::fromInteger(n)}});
        }
        // SQLite removes these two files when the last connection to a database in WAL mode closes
        // properly. Finding one would mean that the file was not closed.
        QVERIFY(!QFile::exists(m_path + "-wal"));
        QVERIFY(!QFile::exists(m_path + "-shm"));
        // Count and maximum together show that no insert was lost and that the last one queued ran
        // too.
        QCOMPARE(querySql(m_path, "SELECT count(*) FROM t"), QString::number(kInserts));
        QCOMPARE(querySql(m_path, "SELECT max(n) FROM t"), QString::number(kInserts));
    }

    // A full disk: the file and its write-ahead log cannot grow. The file is read, with the
    // commits that a run ended by a crash left in the log, and every write fails.
    void fileThatCannotGrowIsReadWithItsLog_data() {
        QTest::addColumn<bool>("crashed");
        QTest::newRow("closed cleanly") << false;
        QTest::newRow("left by a crash") << true;
    }
    void fileThatCannotGrowIsReadWithItsLog() {
        QFETCH(bool, crashed);
        // WAL mode is stored in the file, so later connections use a log as well. The table starts
        // with 2000 rows, of which the DELETE further down leaves 1000.
        QCOMPARE(execSql(m_path,
                         "PRAGMA journal_mode=WAL; CREATE TABLE t (n INTEGER); "
                         "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 2000) "
                         "INSERT INTO t SELECT i FROM c"),
                 QString());
        const QString image = m_path + ".image";
        {
            // The image of the files while a connection has commits in its log.
            Activity activity;
            SqlConnection connection(activity);
            connection.openAsync(m_path);
            Outcomes outcomes;
            // Without automatic checkpoints the DELETE stays in the log and is not moved into the
            // main file, so the copy has commits that only the log knows.
            outcomes.track(connection.execute("PRAGMA wal_autocheckpoint=0"));
            outcomes.track(connection.execute("DELETE FROM t WHERE n > 1000"));
            QVERIFY(outcomes.waitForAll());
            // Copied while the connection is open, because closing it would fold the log into the
            // file and remove it. The log and its index are taken only for the crash; the main
            // file alone still has all 2000 rows.
            for (const char* suffix : {"", "-wal", "-shm"}) {
                if (crashed || !*suffix)
                    QVERIFY(QFile::copy(m_path + suffix, image + suffix));
            }
        }
        // In the clean case the image came without the log and so without the DELETE. It is
        // repeated here, and both cases are then expected to show 1000 rows.
        if (!crashed)
            QCOMPARE(execSql(image, "DELETE FROM t WHERE n > 1000"), QString());
        // Guards the test itself: with an empty log, the crash case would prove nothing about
        // reading one.
        QVERIFY(!crashed || QFileInfo(image + "-wal").size() > 0);

        // Set only now, because the files above had to be written in full. It applies to the whole
        // process until the end of the test and outlives the connection below, which is made later
        // and so closes under the limit.
        const FileSizeLimit full(rlim_t{16} * 1024);
        if (!full.holds())
            QSKIP("the process file size limit cannot be set here: a full disk cannot be made");
        Activity activity;
        SqlConnection connection(activity);
        QSignalSpy opened(&connection, &SqlConnection::opened);
        connection.openAsync(image);
        Outcomes outcomes;
        outcomes.track(connection.execute("SELECT count(*) AS n FROM t"));
        outcomes.track(connection.execute("UPDATE t SET n = n + 1"));
        QVERIFY(outcomes.waitForAll());
        // The file opens despite the limit; being unable to write is reported through
        // readOnlyReason(), not as a failed open.
        QCOMPARE(opened.count(), 1);
        // The reason must contain the system's own text for EFBIG, which shows that it comes from
        // the refused write and not from some other cause.
        QVERIFY2(connection.readOnlyReason().contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(connection.readOnlyReason()));
        QVERIFY2(outcomes.list().at(0).ok, qPrintable(outcomes.list().at(0).error.message));
        // In the crash case, 2000 here would mean that the log was ignored.
        QCOMPARE(outcomes.list().at(0).result.rows.value(0).value("n").integer, std::int64_t(1000));
        QVERIFY(!outcomes.list().at(1).ok);
        QVERIFY2(outcomes.list().at(1).error.message.contains("readonly"),
                 qPrintable(outcomes.list().at(1).error.message));
    }

    void fileThatCanBeWrittenIsNotReadOnly() {
        Activity activity;
        SqlConnection connection(activity);
        QSignalSpy opened(&connection, &SqlConnection::opened);
        connection.openAsync(m_path);
        // The reason is read after the open has finished; before that, an empty one would say
        // nothing.
        QVERIFY(waitForSignal(opened));
        QCOMPARE(connection.readOnlyReason(), QString());
    }

    void activityEndsForStatementsDroppedBeforeTheirOutcome() {
        Activity activity;
        SqlConnection connection(activity);
        connection.openAsync(m_path);
        // Nobody listens to the dropped statement; its outcome must still end its activity.
        delete connection.execute("SELECT 1");
        Outcomes outcomes;
        outcomes.track(connection.execute("SELECT 2"));
        // The open, the deleted statement and SELECT 2. Deleting a statement does not end its
        // activity on the spot.
        QCOMPARE(activity.outstanding(), 3);
        // Only SELECT 2 is tracked. It was started after the deleted statement, so when it arrives
        // the deleted one has had its turn and the count must be back at zero.
        QVERIFY(outcomes.waitForAll());
        QCOMPARE(activity.outstanding(), 0);
    }

private:
    // One directory serves the whole run and is removed with its files when the test object is
    // destroyed. The numbered names keep the tests apart within it.
    QTemporaryDir m_dir;
    QString m_path;
    int m_fileNumber = 0;
};

// Creates a QCoreApplication, which provides the event loop and the thread that onEventThread()
// compares with; no window system is needed.
QTEST_GUILESS_MAIN(SqlConnectionTest)
#include "test_platform_sql.moc"
