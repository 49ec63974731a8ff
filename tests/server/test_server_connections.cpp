// Clients that hold connections without finishing a request: however many there are, other
// requests are answered while they wait; each held connection is closed once its limit has
// passed; the connections of one address are bounded, the longest waiting giving way. The
// limits are the server's options, short here, so that nothing waits for long, and no check
// counts the time anything took.
#include "ServerProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <arpa/inet.h>
#include <cerrno>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray kTimecheck = "/clients/mobile/quillon/2012/timecheck.xml";
const QByteArray kTimecheckRequest = "GET " + kTimecheck + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
// Longer than any of these tests runs: a connection held under it stays until the test ends.
const QStringList kLongLimits{"--request-ms", "600000", "--idle-ms", "600000"};
// Over before the test could look: a connection held under it is closed at once.
const QStringList kShortLimits{"--request-ms", "100", "--idle-ms", "100"};
// Far longer than a closing takes on the most loaded machine.
constexpr int kPatienceMs = 30000;
// More than the server has workers, and a few addresses' worth of connections.
constexpr int kHeldConnections = 300;
constexpr int kAddresses = 6;

// A client connection made with the system's own calls, from any loopback address, so that
// hundreds of them cost the test nothing and what the server did shows at once.
class RawConnection {
public:
    RawConnection(quint16 port, const char* from = "127.0.0.1") {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &address.sin_addr);
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return;
        address.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        m_connected = ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(m_socket); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_connected; }
    bool send(const QByteArray& bytes) {
        return ::send(m_socket, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL) ==
               bytes.size();
    }
    // Whether the server has closed the connection, waiting for it at most that long; what it
    // sent before is kept.
    bool closedByServer(int waitMs = 0) {
        pollfd watched{m_socket, POLLIN, 0};
        while (::poll(&watched, 1, waitMs) > 0) {
            char chunk[4096];
            const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got <= 0)
                return got == 0 || errno != EAGAIN;
            m_received.append(chunk, got);
        }
        return false;
    }
    // What came until the server closed the connection.
    QByteArray receivedUntilClosed() {
        closedByServer(kPatienceMs);
        return m_received;
    }
    // What came, once it holds `count` of `marker` (or the server closed the connection).
    QByteArray receivedUntil(const QByteArray& marker, qsizetype count) {
        pollfd watched{m_socket, POLLIN, 0};
        while (m_received.count(marker) < count && ::poll(&watched, 1, kPatienceMs) > 0) {
            char chunk[4096];
            const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got <= 0)
                break;
            m_received.append(chunk, got);
        }
        return m_received;
    }

private:
    int m_socket = -1;
    bool m_connected = false;
    QByteArray m_received;
};

QByteArray addressNumber(int n) {
    return "127.0.0." + QByteArray::number(n);
}

} // namespace

class TestServerConnections : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QFile file(m_dir.filePath("timecheck.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<timecheck><timestamp>2012-04-14 18:00:00</timestamp></timecheck>\n");
    }

    void heldConnections_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("timedOut"); // a request had begun, and is told it took too long
        QTest::newRow("nothing") << QByteArray() << false;
        QTest::newRow("half a request line") << QByteArray("GET /clients/mob") << true;
        QTest::newRow("a request line") << "GET " + kTimecheck + " HTTP/1.1\r\n" << true;
        QTest::newRow("headers without their end") << "GET " + kTimecheck + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                   << true;
        QTest::newRow("a body shorter than its length")
            << QByteArray(
                   "POST /schedule/SurveyService.cfc?Method=saveSurveyForm HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                   "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100\r\n\r\nuserID=")
            << true;
        QTest::newRow("chunks without the last")
            << QByteArray(
                   "POST /schedule/SurveyService.cfc?Method=saveSurveyForm HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                   "Transfer-Encoding: chunked\r\n\r\n7\r\nuserID=\r\n")
            << true;
    }

    // Hundreds of them, from several addresses: every other request is answered while all of
    // them are still held.
    void heldConnections() {
        QFETCH(QByteArray, sent);
        ServerProcess server(QStringList{"--data-dir", m_dir.path()} + kLongLimits);
        QVERIFY(server.port() != 0);
        const std::vector<std::unique_ptr<RawConnection>> held = hold(server.port(), sent);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(fetch(server.port(), kTimecheck).status, 200);
        for (const auto& connection : held)
            QVERIFY(!connection->closedByServer());
    }

    // Closed once the request limit (or, before a request begins, the idle limit) has passed.
    void heldConnectionsAreClosed_data() { heldConnections_data(); }

    void heldConnectionsAreClosed() {
        QFETCH(QByteArray, sent);
        QFETCH(bool, timedOut);
        ServerProcess server(QStringList{"--data-dir", m_dir.path()} + kShortLimits,
                             ServerProcess::Log::Discarded);
        QVERIFY(server.port() != 0);
        RawConnection connection(server.port());
        QVERIFY(connection.connected());
        QVERIFY(sent.isEmpty() || connection.send(sent));
        const QByteArray answer = connection.receivedUntilClosed();
        QVERIFY2(connection.closedByServer(), "still open");
        QCOMPARE(answer.startsWith("HTTP/1.1 408 "), timedOut);
        QVERIFY2(timedOut || answer.isEmpty(), answer.constData());
    }

    // One byte now and then, never the end of the request, and never the idle limit's silence:
    // the request limit, counted from the request's first byte, ends it.
    void tricklingRequestIsCutOff() {
        ServerProcess server({"--data-dir", m_dir.path(), "--request-ms", "300", "--idle-ms", "600000"});
        QVERIFY(server.port() != 0);
        RawConnection connection(server.port());
        QVERIFY(connection.connected());
        QVERIFY(connection.send("GET " + kTimecheck + " HTTP/1.1\r\nX-Padding: "));
        for (int i = 0; i < kPatienceMs / 20 && !connection.closedByServer(20); ++i)
            connection.send("a");
        QVERIFY2(connection.closedByServer(), "still open");
    }

    // Clients that send a byte of their request now and then, a few hundred of them: normal
    // requests are answered all the while, and every slow client is still connected after.
    void slowClientsLeaveRoom() {
        ServerProcess server(QStringList{"--data-dir", m_dir.path()} + kLongLimits);
        QVERIFY(server.port() != 0);
        const std::vector<std::unique_ptr<RawConnection>> slow =
            hold(server.port(), "GET " + kTimecheck + " HTTP/1.1\r\nX-Padding: ");
        for (int round = 0; round < 20; ++round) {
            for (const auto& connection : slow)
                QVERIFY(connection->send("a"));
            QCOMPARE(fetch(server.port(), kTimecheck).status, 200);
        }
        for (const auto& connection : slow)
            QVERIFY(!connection->closedByServer());
    }

    // More connections from one address than the server keeps: the ones it closes are the
    // longest waiting, and a new request from that address is still answered, as are the others'.
    void connectionsOfOneAddressAreBounded() {
        ServerProcess server(QStringList{"--data-dir", m_dir.path()} + kLongLimits);
        QVERIFY(server.port() != 0);
        std::vector<std::unique_ptr<RawConnection>> crowd;
        for (int i = 0; i < kHeldConnections; ++i) {
            crowd.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.2"));
            QVERIFY(crowd.back()->connected());
        }
        RawConnection newcomer(server.port(), "127.0.0.2");
        QVERIFY(newcomer.connected());
        QVERIFY(
            newcomer.send("GET " + kTimecheck + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
        QVERIFY(newcomer.receivedUntilClosed().startsWith("HTTP/1.1 200 "));
        QCOMPARE(fetch(server.port(), kTimecheck).status, 200);
        // The newcomer's request was taken after all of the crowd had come in, so every closing
        // it caused has reached the crowd by now.
        qsizetype closed = 0;
        while (closed < static_cast<qsizetype>(crowd.size()) &&
               crowd[static_cast<std::size_t>(closed)]->closedByServer())
            ++closed;
        QVERIFY2(closed > 0, "the server kept every connection of one address");
        for (std::size_t i = static_cast<std::size_t>(closed); i < crowd.size(); ++i)
            QVERIFY2(!crowd[i]->closedByServer(),
                     qPrintable(QString("closed out of turn: %1 of %2").arg(i).arg(closed)));
    }

    // One connection serves request after request, two sent at once among them, and an idle
    // one does not hold a stop up: a stop that waited for its idle limit would not come in time.
    void keptAliveConnection() {
        ServerProcess server(QStringList{"--data-dir", m_dir.path()} + kLongLimits);
        QVERIFY(server.port() != 0);
        RawConnection connection(server.port());
        QVERIFY(connection.connected());
        QByteArray replies;
        for (int i = 0; i < 50; ++i) {
            QVERIFY(connection.send(i == 10 ? kTimecheckRequest + kTimecheckRequest : kTimecheckRequest));
            replies = connection.receivedUntil("</timecheck>\n", i >= 10 ? i + 2 : i + 1);
        }
        QVERIFY(!connection.closedByServer());
        QCOMPARE(replies.count("HTTP/1.1 200 OK\r\n"), 51);
        server.process().terminate();
        QVERIFY(server.process().waitForFinished(kPatienceMs));
        QCOMPARE(server.process().exitCode(), 0);
    }

    // A client that waits for "100 Continue" before its body hears it once.
    void continueIsSaidOnce() {
        ServerProcess server(QStringList{"--data-dir", m_dir.path()} + kLongLimits);
        QVERIFY(server.port() != 0);
        RawConnection connection(server.port());
        QVERIFY(connection.connected());
        QVERIFY(connection.send("POST /elsewhere HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                "Expect: 100-continue\r\nContent-Length: 4\r\n\r\n"));
        QCOMPARE(connection.receivedUntil("\r\n\r\n", 1), QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
        QVERIFY(connection.send("body"));
        const QByteArray answer = connection.receivedUntilClosed();
        QVERIFY2(answer.startsWith("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 "), answer.constData());
        QCOMPARE(answer.count("100 Continue"), 1);
    }

    void limitOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("named");
        QTest::newRow("not a number") << QStringList{"--request-ms", "3s"} << QByteArray("3s");
        QTest::newRow("zero") << QStringList{"--idle-ms", "0"} << QByteArray("--idle-ms");
        QTest::newRow("over an hour") << QStringList{"--write-ms=3600001"} << QByteArray("3600001");
        QTest::newRow("without its value") << QStringList{"--write-ms"} << QByteArray("--write-ms");
    }

    void limitOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, named);
        QProcess process;
        process.start(QStringLiteral(QUILLON_SERVER),
                      QStringList{"--port", "0", "--data-dir", m_dir.path()} + arguments);
        QVERIFY(process.waitForFinished(kPatienceMs));
        const QByteArray message = process.readAllStandardError();
        QCOMPARE(process.exitCode(), 2);
        QVERIFY2(message.startsWith("quillon-server: ") && message.count('\n') == 1 &&
                     message.contains(named),
                 message.constData());
    }

private:
    // Connections that each sent the bytes, spread over several addresses, none beyond the
    // bound of one address.
    std::vector<std::unique_ptr<RawConnection>> hold(quint16 port, const QByteArray& sent) {
        std::vector<std::unique_ptr<RawConnection>> held;
        for (int i = 0; i < kHeldConnections; ++i) {
            const QByteArray from = addressNumber(10 + i % kAddresses);
            held.push_back(std::make_unique<RawConnection>(port, from.constData()));
            if (!held.back()->connected() || (!sent.isEmpty() && !held.back()->send(sent)))
                qWarning("a connection could not be held");
        }
        return held;
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestServerConnections)
#include "test_server_connections.moc"
