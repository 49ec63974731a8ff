// The survey role on a PostgreSQL database, run as the real program against a real PostgreSQL 15
// that the test starts on a temporary folder: the table created when missing, two servers taking
// submissions at once with every accepted one stored once, what a survey holds never changing a
// statement, and a URI whose password never reaches a log or a message.
#include "Files.h"
#include "PostgresCluster.h"
#include "ServerProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>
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
