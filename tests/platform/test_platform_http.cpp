// The HTTP client against a scripted server on loopback: the outcome of every kind of answer,
// one per request, within the time limit of the whole request and the size limit of the
// request, and the form body as it reaches the server.

#include "ScriptedHttpServer.h"
#include "net/HttpClient.h"
#include "system/Activity.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <optional>

using platform::HttpClient;
using platform::HttpError;
using platform::HttpRequest;

namespace {

using Behaviour = ScriptedHttpServer::Behaviour;
using Kind = HttpError::Kind;

constexpr qint64 kLimit = qint64{64} * 1024;

// Everything a request emitted until it deleted itself.
struct Outcome {
    int outcomes = 0;
    std::optional<QByteArray> body;
    std::optional<HttpError> error;
    QList<int> statuses;
    qint64 ms = 0;
};

Outcome outcomeOf(HttpRequest* request) {
    Outcome out;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QObject::connect(request, &HttpRequest::completed, &loop, [&out](const QByteArray& body) {
        ++out.outcomes;
        out.body = body;
    });
    QObject::connect(request, &HttpRequest::failed, &loop, [&out](const HttpError& error) {
        ++out.outcomes;
        out.error = error;
    });
    QObject::connect(request, &HttpRequest::httpStatus, &loop,
                     [&out](int status) { out.statuses << status; });
    QObject::connect(request, &QObject::destroyed, &loop, &QEventLoop::quit);
    // A request that outlives every time limit of these tests has failed its contract.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    out.ms = clock.elapsed();
    return out;
}

// A certificate that no one vouches for (self-signed, for 127.0.0.1), and its key.
const char kUntrustedKey[] = "-----BEGIN PRIVATE KEY-----\n"
                             "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgJApC5ATVwcDKCcib\n"
                             "7BDcIuofMzQZPOMXZ6tJiFUfZ62hRANCAAQPSQusxg5F00XU4/dRLiZ6lkoHmGT3\n"
                             "FmzVGeI9/7C2FplRGxr8JqhzhA2c2IWaQZSuxlZ3kLAmpwwovqK+5YHA\n"
                             "-----END PRIVATE KEY-----\n";
const char kUntrustedCertificate[] = "-----BEGIN CERTIFICATE-----\n"
                                     "MIIBfzCCASWgAwIBAgIUZr40XklkaGEPg4VSM/O0v+KcMF0wCgYIKoZIzj0EAwIw\n"
                                     "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIyNDA0NTcwM1oYDzIxMjYxMTMw\n"
                                     "MDQ1NzAzWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
                                     "PQMBBwNCAAQPSQusxg5F00XU4/dRLiZ6lkoHmGT3FmzVGeI9/7C2FplRGxr8Jqhz\n"
                                     "hA2c2IWaQZSuxlZ3kLAmpwwovqK+5YHAo1MwUTAdBgNVHQ4EFgQUuP2qzxdYxNen\n"
                                     "zXBQoubCA/rafo4wHwYDVR0jBBgwFoAUuP2qzxdYxNenzXBQoubCA/rafo4wDwYD\n"
                                     "VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNIADBFAiBWy5ebBuC6rrgiLNGzJJkz\n"
                                     "1NFpqaZ9Cm2jLALfMy9jLQIhAOd/KUbqg/U+fZbJNPANUf37h9X181YVP3NfyNtX\n"
                                     "jhUv\n"
                                     "-----END CERTIFICATE-----\n";

quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class HttpTest : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data() {
        QTest::addColumn<ScriptedHttpServer::Reply>("reply");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("kind"); // -1 for an answer
        QTest::addColumn<int>("status");
        QTest::newRow("an answer") << ScriptedHttpServer::Reply{200, "<t>é</t>", Behaviour::Answer} << false
                                   << -1 << 200;
        QTest::newRow("not found") << ScriptedHttpServer::Reply{404, "missing", Behaviour::Answer} << false
                                   << int(Kind::HttpStatus) << 404;
        QTest::newRow("unavailable") << ScriptedHttpServer::Reply{503, "later", Behaviour::Answer} << false
                                     << int(Kind::HttpStatus) << 503;
        QTest::newRow("nothing listens") << ScriptedHttpServer::Reply{} << true << int(Kind::Refused) << 0;
        QTest::newRow("dropped mid-answer")
            << ScriptedHttpServer::Reply{200, {}, Behaviour::Drop} << false << int(Kind::Network) << 200;
        QTest::newRow("never answers") << ScriptedHttpServer::Reply{200, {}, Behaviour::NeverAnswer} << false
                                       << int(Kind::TimedOut) << 0;
        // A byte every 100 ms would take 6 s: the limit counts the whole request.
        QTest::newRow("as large as the limit")
            << ScriptedHttpServer::Reply{200, QByteArray(kLimit, 'x'), Behaviour::Answer} << false << -1
            << 200;
        QTest::newRow("a byte beyond the limit")
            << ScriptedHttpServer::Reply{200, QByteArray(kLimit + 1, 'x'), Behaviour::Answer} << false
            << int(Kind::TooLarge) << 0;
        QTest::newRow("a terabyte declared")
            << ScriptedHttpServer::Reply{200, "<t>", Behaviour::Overstate, 0, qint64(1) << 40} << false
            << int(Kind::TooLarge) << 0;
        QTest::newRow("endless, no length declared")
            << ScriptedHttpServer::Reply{200, "<t/>", Behaviour::Flood, 0, qint64{256} * 1024 * 1024} << false
            << int(Kind::TooLarge) << 0;
        QTest::newRow("trickles") << ScriptedHttpServer::Reply{200, QByteArray(60, ' '), Behaviour::Trickle,
                                                               100}
                                  << false << int(Kind::TimedOut) << 0;
    }
    void outcomes() {
        QFETCH(ScriptedHttpServer::Reply, reply);
        QFETCH(bool, refused);
        QFETCH(int, kind);
        QFETCH(int, status);
        ScriptedHttpServer server;
        server.on("/file.xml", reply);
        platform::Activity activity;
        HttpClient client(activity, 500);
        const quint16 port = refused ? closedPort() : server.port();
        const Outcome out =
            outcomeOf(client.get(QUrl(QString("http://127.0.0.1:%1/file.xml").arg(port)), kLimit));
        QCOMPARE(out.outcomes, 1);
        QCOMPARE(activity.outstanding(), 0);
        if (kind < 0) {
            QVERIFY(out.body);
            QCOMPARE(*out.body, reply.body);
        } else {
            QVERIFY(out.error);
            QCOMPARE(int(out.error->kind), kind);
            QCOMPARE(out.error->status, kind == int(Kind::HttpStatus) ? status : 0);
            QVERIFY(!out.error->message.isEmpty());
            if (out.error->kind == Kind::TimedOut)
                QVERIFY2(out.ms >= 450 && out.ms < 3000, qPrintable(QString::number(out.ms)));
        }
        // An endless answer is given up near the limit, not read to its end.
        if (reply.behaviour == Behaviour::Flood)
            QVERIFY2(server.bytesSent("/file.xml") < reply.length / 8,
                     qPrintable(QString::number(server.bytesSent("/file.xml"))));
        QCOMPARE(out.statuses, status ? QList<int>{status} : QList<int>{});
    }

    void aCancelledRequestFailsAtOnce() {
        ScriptedHttpServer server;
        server.on("/slow", {200, {}, Behaviour::NeverAnswer});
        platform::Activity activity;
        HttpClient client(activity, 10000);
        HttpRequest* request =
            client.get(QUrl(QString("http://127.0.0.1:%1/slow").arg(server.port())), kLimit);
        std::optional<HttpError> error;
        QObject::connect(request, &HttpRequest::failed, request, [&error](const HttpError& e) { error = e; });
        QTimer::singleShot(50, request, &HttpRequest::cancel);
        const Outcome out = outcomeOf(request);
        QVERIFY(error);
        QCOMPARE(error->kind, Kind::Cancelled);
        QCOMPARE(out.outcomes, 1);
        QVERIFY(out.ms < 5000);
        QCOMPARE(activity.outstanding(), 0);
    }

    void aServerThatCannotBeTrustedIsInsecure() {
        QSslServer server;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPrivateKey(QSslKey(QByteArray(kUntrustedKey), QSsl::Ec));
        tls.setLocalCertificate(QSslCertificate(QByteArray(kUntrustedCertificate)));
        server.setSslConfiguration(tls);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        platform::Activity activity;
        HttpClient client(activity, 5000);
        const Outcome out = outcomeOf(
            client.get(QUrl(QString("https://127.0.0.1:%1/file.xml").arg(server.serverPort())), kLimit));
        QVERIFY(out.error);
        QCOMPARE(out.error->kind, Kind::Insecure);
        QCOMPARE(out.outcomes, 1);
    }

    // A "+" reaches the server as %2B, not as a blank.
    void aFormIsEncodedAsABrowserEncodesIt() {
        ScriptedHttpServer server;
        server.on("/form", {200, "<ok/>", Behaviour::Answer});
        platform::Activity activity;
        HttpClient client(activity, 5000);
        const Outcome out =
            outcomeOf(client.postForm(QUrl(QString("http://127.0.0.1:%1/form").arg(server.port())),
                                      {{"attendeeNumber", "1+2 3"}, {"note", "a&b=é"}}, kLimit));
        QVERIFY(out.body);
        QCOMPARE(server.body("/form"), QByteArray("attendeeNumber=1%2B2%203&note=a%26b%3D%C3%A9"));
    }
};

QTEST_GUILESS_MAIN(HttpTest)
#include "test_platform_http.moc"
