// The survey role on a PostgreSQL database, run as the real program against a real PostgreSQL 15
// that the test starts on a temporary folder: the table created when missing, two servers taking
// submissions at once with every accepted one stored once, surveys that come at once committed
// together on a pool of the size asked for and each stored once, a survey the database refuses
// failing alone, what a survey holds never changing a statement, and a URI whose password never
// reaches a log or a message.
#include "Files.h"
#include "PostgresCluster.h"
#include "ServerProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QByteArray kSave = "/schedule/SurveyService.cfc?Method=saveSurveyForm";

QByteArray survey(int sessionId, const QByteArray& openText = "None") {
    return "userID=57&sessionID=" + QByteArray::number(sessionId) +
           "&whatExpected=1&authoritative=0&authoritativeExplain=None&informative=-1"
           "&informativeExplain=None&slidesUseful=1&slidesUsefulExplain=None&openQuestionText=" +
           openText + "&sessionRating=3&eventID=15&userClient=Android";
}

HttpReply post(quint16 port, const QByteArray& body) {
    return exchange(port, "POST " + kSave +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: "
                              "application/x-www-form-urlencoded\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

// Posts every body from `clients` threads at once, each taking the bodies in turn, to the
// ports in turn; the status each body was answered with.
std::vector<int> postAtOnce(const std::vector<quint16>& ports, const std::vector<QByteArray>& bodies,
                            int clients) {
    std::vector<int> statuses(bodies.size(), 0);
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(clients));
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            for (auto i = static_cast<std::size_t>(c); i < bodies.size();
                 i += static_cast<std::size_t>(clients))
                statuses[i] = post(ports[i % ports.size()], bodies[i]).status;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return statuses;
}

// The session numbers of the stored surveys, each as often as it is stored.
QList<QByteArray> storedSessions(const QString& uri) {
    QList<QByteArray> sessions;
    for (const QByteArray& row : exportSurveys(uri).rows())
        sessions.append(row.split(',').value(2));
    return sessions;
}

// What must never be shown of the URI: its password, plain or percent-encoded.
bool showsPassword(const QByteArray& text) {
    return text.contains("Secret") || text.contains(QUrl::toPercentEncoding(PostgresCluster::kPassword));
}

} // namespace

class TestServerSurveyPostgres : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_badgeDir.isValid());
        QVERIFY(writeFile(badges(), "57\n1001\n"));
        m_cluster = std::make_unique<PostgresCluster>();
        if (!m_cluster->running())
            QSKIP(qPrintable("no PostgreSQL to test against: " + m_cluster->problem()));
    }

    // The table is created on first use, and a survey comes back as it went in.
    void tableCreatedWhenMissing() {
        const QString uri = database("created");
        ServerProcess server({"--survey-db", uri, "--badges", badges()});
        QVERIFY2(server.port() != 0, server.log().constData());
        QCOMPARE(post(server.port(), survey(1001)).status, 200);
        const Exported exported = exportSurveys(uri);
        QCOMPARE(exported.exitCode, 0);
        QCOMPARE(exported.rows().size(), 1);
        QVERIFY2(exported.rows().first().endsWith(",57,1001,1,0,None,-1,None,1,None,None,3,15,Android"),
                 exported.rows().first().constData());
        QVERIFY(!showsPassword(server.log()));

        // A server that finds the table there logs its requests and nothing of the database's.
        ServerProcess again({"--survey-db", uri, "--badges", badges()});
        QVERIFY(again.port() != 0);
        QCOMPARE(post(again.port(), survey(1002)).status, 200);
        QCOMPARE(again.nextLogLine(),
                 QByteArray("POST /schedule/SurveyService.cfc?Method=saveSurveyForm 200 7"));
        QVERIFY2(again.log().count('\n') == 1, again.log().constData());
    }

    // Texts that would end a quoted string or a statement are stored as they were sent.
    void surveyTextNeverChangesAStatement() {
        const QString uri = database("quoted");
        ServerProcess server({"--survey-db", uri, "--badges", badges()});
        QVERIFY(server.port() != 0);
        const QByteArray text = QUrl::toPercentEncoding("x'); DROP TABLE surveys; -- \"$1\" \\'");
        QCOMPARE(post(server.port(), survey(7, text)).status, 200);
        QCOMPARE(post(server.port(), survey(8)).status, 200);
        const Exported exported = exportSurveys(uri);
        QCOMPARE(exported.exitCode, 0);
        QCOMPARE(exported.rows().size(), 2);
        QVERIFY2(exported.rows().first().contains(",\"x'); DROP TABLE surveys; -- \"\"$1\"\" \\'\","),
                 exported.rows().first().constData());
    }

    // Two servers on one database, each taking submissions from several connections at once:
    // every one answered 200 is stored, once.
    void twoServersStoreEverySubmissionOnce() {
        const QString uri = database("shared");
        ServerProcess first({"--survey-db", uri, "--badges", badges()});
        ServerProcess second({"--survey-db", uri, "--badges", badges()});
        QVERIFY2(first.port() != 0, first.log().constData());
        QVERIFY2(second.port() != 0, second.log().constData());
        constexpr int kClients = 8;
        constexpr int kEach = 40;
        std::atomic<int> accepted = 0;
        std::atomic<int> refused = 0;
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            const quint16 port = c % 2 == 0 ? first.port() : second.port();
            clients.emplace_back([&, c, port] {
                for (int i = 0; i < kEach; ++i)
                    (post(port, survey(1 + c * kEach + i)).status == 200 ? accepted : refused)++;
            });
        }
        for (std::thread& client : clients)
            client.join();
        QCOMPARE(refused.load(), 0);
        QCOMPARE(accepted.load(), kClients * kEach);
        const Exported exported = exportSurveys(uri);
        QCOMPARE(exported.exitCode, 0);
        QSet<QByteArray> sessions;
        for (const QByteArray& row : exported.rows())
            sessions.insert(row.split(',').value(2));
        QCOMPARE(exported.rows().size(), accepted.load());
        QCOMPARE(sessions.size(), accepted.load());
        QVERIFY(!showsPassword(first.log() + second.log()));
    }

    // Surveys that come at once are committed together, on at most the connections asked for
    // (the default: one a core, from 2 to 16), and each that was answered 200 is stored once.
    void surveysAtOnceAreStoredOnce_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("pool");
        QTest::addColumn<int>("mostConnections");
        QTest::addColumn<bool>("batched"); // whether more clients than connections must share commits
        QTest::newRow("one connection") << "pool1" << QStringList{"--survey-connections", "1"} << 1 << true;
        QTest::newRow("three connections") << "pool3" << QStringList{"--survey-connections=3"} << 3 << true;
        QTest::newRow("the default") << "pooldefault" << QStringList{}
                                     << std::clamp(QThread::idealThreadCount(), 2, 16) << false;
    }

    void surveysAtOnceAreStoredOnce() {
        QFETCH(QString, name);
        QFETCH(QStringList, pool);
        QFETCH(int, mostConnections);
        QFETCH(bool, batched);
        const QString uri = database(name);
        ServerProcess server(QStringList{"--survey-db", uri, "--badges", badges()} + pool);
        QVERIFY2(server.port() != 0, server.log().constData());
        std::vector<QByteArray> bodies;
        bodies.reserve(400);
        for (int i = 0; i < 400; ++i)
            bodies.push_back(survey(1 + i));
        const std::vector<int> statuses = postAtOnce({server.port()}, bodies, 24);
        QCOMPARE(std::count(statuses.begin(), statuses.end(), 200), 400);
        const QList<QByteArray> sessions = storedSessions(uri);
        QCOMPARE(sessions.size(), 400);
        QCOMPARE(QSet<QByteArray>(sessions.begin(), sessions.end()).size(), 400);
        // The pool keeps what it opened: the connections there now are the most it had at once.
        const int connections =
            m_cluster
                ->queried(name,
                          "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'quillon-server' "
                          "AND datname = current_database() AND pid <> pg_backend_pid()")
                .toInt();
        QVERIFY2(connections >= 1 && connections <= mostConnections, QByteArray::number(connections));
        // Each transaction stamps its rows with its own number.
        const int transactions =
            m_cluster->queried(name, "SELECT count(DISTINCT xmin::text) FROM surveys").toInt();
        QVERIFY2(transactions >= 1 && transactions <= 400, QByteArray::number(transactions));
        if (batched)
            QVERIFY2(transactions < 400, "no surveys were committed together");
    }

    // A survey that the database cannot hold (a text beyond its encoding) is refused alone: the
    // surveys committed with it are stored all the same, and it is not.
    void aSurveyTheDatabaseRefusesFailsAlone() {
        QString problem;
        QVERIFY2(m_cluster->createDatabase("latin", problem, "LATIN1"), qPrintable(problem));
        const QString uri = m_cluster->uri("latin");
        ServerProcess server({"--survey-db", uri, "--badges", badges(), "--survey-connections", "1"},
                             ServerProcess::Log::Discarded);
        QVERIFY(server.port() != 0);
        std::vector<QByteArray> bodies;
        bodies.reserve(200);
        for (int i = 0; i < 200; ++i)
            bodies.push_back(survey(1 + i, i % 10 == 3 ? QUrl::toPercentEncoding("smile \xF0\x9F\x98\x80")
                                                       : QUrl::toPercentEncoding("caf\xC3\xA9")));
        const std::vector<int> statuses = postAtOnce({server.port()}, bodies, 16);
        for (std::size_t i = 0; i < bodies.size(); ++i)
            QCOMPARE(statuses[i], i % 10 == 3 ? 500 : 200);
        const Exported exported = exportSurveys(uri);
        QCOMPARE(exported.exitCode, 0);
        QCOMPARE(exported.rows().size(), 180);
        QSet<QByteArray> sessions;
        for (const QByteArray& row : exported.rows()) {
            QVERIFY2(row.contains(",caf\xC3\xA9,"), row.constData());
            sessions.insert(row.split(',').value(2));
        }
        QCOMPARE(sessions.size(), 180);
        for (int i = 3; i < 200; i += 10)
            QVERIFY(!sessions.contains(QByteArray::number(1 + i)));
    }

    // Servers started at the same moment on a database without the table all come up: one
    // creates it while the others wait.
    void serversStartedTogetherCreateTheTableOnce() {
        const QString uri = database("together");
        constexpr int kServers = 4;
        QTemporaryDir ports;
        std::vector<std::unique_ptr<QProcess>> servers;
        for (int s = 0; s < kServers; ++s) {
            servers.push_back(std::make_unique<QProcess>());
            servers.back()->start(QStringLiteral(QUILLON_SERVER),
                                  {"--port", "0", "--port-file", ports.filePath(QString::number(s)),
                                   "--survey-db", uri, "--badges", badges()});
        }
        for (int s = 0; s < kServers; ++s) {
            QDeadlineTimer deadline(20000);
            while (!QFile::exists(ports.filePath(QString::number(s))) && !deadline.hasExpired() &&
                   servers[static_cast<std::size_t>(s)]->state() != QProcess::NotRunning)
                servers[static_cast<std::size_t>(s)]->waitForReadyRead(20);
            QVERIFY2(QFile::exists(ports.filePath(QString::number(s))),
                     servers[static_cast<std::size_t>(s)]->readAllStandardError().constData());
        }
        for (auto& server : servers) {
            server->terminate();
            QVERIFY(server->waitForFinished(5000));
            QCOMPARE(server->exitCode(), 0);
        }
        const Exported exported = exportSurveys(uri);
        QCOMPARE(exported.exitCode, 0);
        QVERIFY(exported.rows().isEmpty());
    }

    // A database the server cannot use stops it with one line that names the database without
    // its password.
    void unusableDatabase_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QByteArray>("named");
        QTest::newRow("wrong password")
            << m_cluster->uri("postgres", "pw:Secret@2013") << QByteArray("quillon:*@");
        QTest::newRow("no such database") << m_cluster->uri("absent") << QByteArray("/absent");
        QTest::newRow("a password in the query")
            << QStringLiteral(
                   "postgresql://quillon@127.0.0.1:%1/absent?password=pw%3ASecret%402012&sslmode=disable")
                   .arg(m_cluster->port())
            << QByteArray("?password=*&sslmode=*");
    }

    void unusableDatabase() {
        QFETCH(QString, uri);
        QFETCH(QByteArray, named);
        for (const QStringList& arguments :
             {QStringList{"--port", "0", "--survey-db", uri, "--badges", badges()},
              QStringList{"--survey-db", uri, "--export-surveys"}}) {
            QProcess process;
            process.start(QStringLiteral(QUILLON_SERVER), arguments);
            QVERIFY(process.waitForFinished(30000));
            const QByteArray message = process.readAllStandardError();
            QCOMPARE(process.exitCode(), 2);
            QVERIFY2(message.startsWith("quillon-server: survey database 'postgresql://") &&
                         message.count('\n') == 1 && message.contains(named),
                     message.constData());
            QVERIFY2(!showsPassword(message), message.constData());
        }
    }

private:
    QString badges() const { return m_badgeDir.filePath("badges.txt"); }
    QString database(const QString& name) {
        QString problem;
        if (!m_cluster->createDatabase(name, problem))
            qWarning("createdb %s: %s", qPrintable(name), qPrintable(problem));
        return m_cluster->uri(name);
    }

    QTemporaryDir m_badgeDir;
    std::unique_ptr<PostgresCluster> m_cluster;
};

QTEST_GUILESS_MAIN(TestServerSurveyPostgres)
#include "test_server_survey_postgres.moc"
