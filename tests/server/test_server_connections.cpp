// Clients that hold connections without finishing a request: however many there are (within
// the bound the server keeps), other requests are answered at once, and each held connection
// is closed by the server soon after.
#include "ServerProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

namespace {

const QByteArray kTimecheck = "/clients/mobile/quillon/2012/timecheck.xml";
// More than the worker threads of the server before the connections were bounded.
constexpr int kHeldConnections = 100;
// Far longer than a tiny request takes, far shorter than the time a held connection is kept.
constexpr qint64 kPromptMs = 1500;
// The server gives a request a few seconds; an idle connection somewhat longer.
constexpr int kClosedWithinMs = 10000;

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
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("half a request line") << QByteArray("GET /clients/mob");
        QTest::newRow("a request line") << "GET " + kTimecheck + " HTTP/1.1\r\n";
        QTest::newRow("headers without their end")
            << "GET " + kTimecheck + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        QTest::newRow("a body shorter than its length") << QByteArray(
            "POST /schedule/SurveyService.cfc?Method=saveSurveyForm HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100\r\n\r\nuserID=");
    }

    void heldConnections() {
        QFETCH(QByteArray, sent);
        ServerProcess server({"--data-dir", m_dir.path()});
        QVERIFY(server.port() != 0);
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < kHeldConnections; ++i) {
            held.push_back(std::make_unique<QTcpSocket>());
            held.back()->connectToHost(QHostAddress::LocalHost, server.port());
            QVERIFY(held.back()->waitForConnected(5000));
            if (!sent.isEmpty()) {
                held.back()->write(sent);
                QVERIFY(held.back()->waitForBytesWritten(5000));
            }
        }
        QElapsedTimer answered;
        answered.start();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(fetch(server.port(), kTimecheck).status, 200);
        QVERIFY2(answered.elapsed() < kPromptMs, qPrintable(QString::number(answered.elapsed())));

        QElapsedTimer closing;
        closing.start();
        for (const auto& socket : held) {
            const int left = std::max<int>(1, kClosedWithinMs - static_cast<int>(closing.elapsed()));
            QVERIFY2(socket->state() == QAbstractSocket::UnconnectedState ||
                         socket->waitForDisconnected(left),
                     qPrintable(QString("still open after %1 ms").arg(closing.elapsed())));
        }
    }

    // One byte now and then, never the end of the request: a limit that counted only silence
    // would keep the connection for ever.
    void tricklingRequestIsCutOff() {
        ServerProcess server({"--data-dir", m_dir.path()});
        QVERIFY(server.port() != 0);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("GET " + kTimecheck + " HTTP/1.1\r\nX-Padding: ");
        QElapsedTimer trickled;
        trickled.start();
        while (socket.state() == QAbstractSocket::ConnectedState && trickled.elapsed() < kClosedWithinMs) {
            socket.write("a");
            socket.waitForBytesWritten(1000);
            socket.waitForDisconnected(250);
        }
        QVERIFY2(socket.state() != QAbstractSocket::ConnectedState,
                 qPrintable(QString("still open after %1 ms").arg(trickled.elapsed())));
    }

    // One connection serves request after request, and an idle one does not hold a stop up.
    void keptAliveConnection() {
        ServerProcess server({"--data-dir", m_dir.path()});
        QVERIFY(server.port() != 0);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(5000));
        for (int i = 0; i < 50; ++i) {
            socket.write("GET " + kTimecheck + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            QByteArray reply;
            while (!reply.endsWith("</timecheck>\n") && socket.waitForReadyRead(5000))
                reply += socket.readAll();
            QVERIFY2(reply.startsWith("HTTP/1.1 200"), reply.constData());
            QVERIFY(socket.state() == QAbstractSocket::ConnectedState);
        }
        QElapsedTimer stopping;
        stopping.start();
        server.process().terminate();
        QVERIFY(server.process().waitForFinished(3000));
        QVERIFY2(stopping.elapsed() < 1000, qPrintable(QString::number(stopping.elapsed())));
        QCOMPARE(server.process().exitCode(), 0);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestServerConnections)
#include "test_server_connections.moc"
