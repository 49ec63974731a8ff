// The HTTP client against a scripted server on loopback: the outcome of every kind of answer,
// one per request, within the time limit of the whole request (never before it) and the size
// limit of the request, the form body as it reaches the server and only once, and a device
// without a network.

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
#include <memory>
#include <optional>
#include <vector>

using platform::HttpClient;
using platform::HttpError;
using platform::HttpRequest;

namespace {

using Behaviour = ScriptedHttpServer::Behaviour;
using Kind = HttpError::Kind;

constexpr qint64 kLimit = qint64{64} * 1024;

// Requests at the edge of their time limit, begun a few milliseconds apart over a fifth of a
// second, so that some begin at every phase of the round moments a timer may be moved to.
constexpr int kEdgeLimitMs = 400;
constexpr int kEdgeRequests = 12;
constexpr int kEdgeSpacingMs = 17;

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
        QTest::newRow("as large as the limit, no length declared")
            << ScriptedHttpServer::Reply{200, "<t/>", Behaviour::Flood, 0, kLimit - 4} << false << -1 << 200;
        QTest::newRow("a byte beyond the limit, no length declared")
            << ScriptedHttpServer::Reply{200, "<t/>", Behaviour::Flood, 0, kLimit - 3} << false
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
            if (!out.body)
                QFAIL("no body came");
            // A flood is its blanks and then the body.
            const QByteArray blanks(reply.behaviour == Behaviour::Flood ? reply.length : 0, ' ');
            QCOMPARE(*out.body, blanks + reply.body);
        } else {
            if (!out.error)
                QFAIL("no error came");
            QCOMPARE(int(out.error->kind), kind);
            QCOMPARE(out.error->status, kind == int(Kind::HttpStatus) ? status : 0);
            QVERIFY(!out.error->message.isEmpty());
            if (out.error->kind == Kind::TimedOut)
                QVERIFY2(out.ms >= 500 && out.ms < 3000, qPrintable(QString::number(out.ms)));
        }
        // An endless answer is given up near the limit, not read to its end.
        if (reply.behaviour == Behaviour::Flood && reply.length > 100 * kLimit)
            QVERIFY2(server.bytesSent("/file.xml") < reply.length / 8,
                     qPrintable(QString::number(server.bytesSent("/file.xml"))));
        QCOMPARE(out.statuses, status ? QList<int>{status} : QList<int>{});
    }

    // A timer may fire up to a twentieth of its interval early, at a round moment of the clock:
    // each request is measured from before it was sent, and none may fail before its limit. An
    // answer just before the limit is taken, or on a busy machine comes too late; either is sound.
    void theTimeLimitNeverEndsARequestEarly_data() {
        QTest::addColumn<int>("answerMs"); // -1: no answer
        QTest::newRow("no answer") << -1;
        QTest::newRow("an answer just before the limit") << kEdgeLimitMs * 97 / 100;
    }
    void theTimeLimitNeverEndsARequestEarly() {
        QFETCH(int, answerMs);
        ScriptedHttpServer server;
        server.on("/edge", answerMs < 0 ? ScriptedHttpServer::Reply{200, {}, Behaviour::NeverAnswer}
                                        : ScriptedHttpServer::Reply{200, "<t/>", Behaviour::Late, answerMs});
        const QUrl url(QString("http://127.0.0.1:%1/edge").arg(server.port()));
        struct Sent {
            std::unique_ptr<HttpClient> client;
            QElapsedTimer since;
            std::optional<HttpError> error;
            qint64 failedAfterNs = 0;
        };
        platform::Activity activity;
        std::vector<Sent> sent(kEdgeRequests);
        int ended = 0;
        QEventLoop loop;
        for (int i = 0; i < kEdgeRequests; ++i) {
            QTimer::singleShot(i * kEdgeSpacingMs, &loop, [&, i] {
                Sent& one = sent[std::size_t(i)];
                one.client = std::make_unique<HttpClient>(activity, kEdgeLimitMs);
                one.since.start();
                HttpRequest* request = one.client->get(url, kLimit);
                QObject::connect(request, &HttpRequest::failed, &loop, [&one](const HttpError& error) {
                    one.failedAfterNs = one.since.nsecsElapsed();
                    one.error = error;
                });
                QObject::connect(request, &QObject::destroyed, &loop, [&] {
                    if (++ended == kEdgeRequests)
                        loop.quit();
                });
            });
        }
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        QCOMPARE(ended, kEdgeRequests);
        for (const Sent& one : sent) {
            QVERIFY(one.error || answerMs >= 0);
            if (!one.error)
                continue;
            QCOMPARE(one.error->kind, Kind::TimedOut);
            QVERIFY2(one.failedAfterNs >= qint64{kEdgeLimitMs} * 1000 * 1000,
                     qPrintable(QString("failed after %1 ms").arg(double(one.failedAfterNs) / 1e6)));
        }
        QCOMPARE(activity.outstanding(), 0);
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
        if (!error)
            QFAIL("no error came");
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
        if (!out.error)
            QFAIL("no error came");
        QCOMPARE(out.error->kind, Kind::Insecure);
        QCOMPARE(out.outcomes, 1);
    }

    // A connection that closes before its answer: a GET, which changes nothing, may go again on a
    // new connection; a form is sent once and fails, so that whoever sent it decides.
    void onlyAFormIsNeverSentTwice_data() {
        QTest::addColumn<bool>("form");
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<int>("received");
        for (const auto& [name, behaviour] :
             {std::pair{"closed", Behaviour::CloseFirst}, std::pair{"reset", Behaviour::ResetFirst}}) {
            QTest::addRow("a form, its connection %s", name) << true << int(behaviour) << 1;
            QTest::addRow("a GET, its connection %s", name) << false << int(behaviour) << 2;
        }
    }
    // A redirection that keeps the method sends the form on, once, to where the server said.
    void aFormGoesOnceWhereARedirectionSendsIt_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("307") << 307;
        QTest::newRow("308") << 308;
    }
    void aFormGoesOnceWhereARedirectionSendsIt() {
        QFETCH(int, status);
        ScriptedHttpServer server;
        server.on("/moved", {status, "/here", Behaviour::Redirect});
        server.on("/here", {200, "<ok/>", Behaviour::Answer});
        platform::Activity activity;
        HttpClient client(activity, 5000);
        const Outcome out =
            outcomeOf(client.postForm(QUrl(QString("http://127.0.0.1:%1/moved").arg(server.port())),
                                      {{"attendeeNumber", "57"}}, kLimit));
        QCOMPARE(out.body, QByteArray("<ok/>"));
        QCOMPARE(server.requests(), QStringList({"/moved", "/here"}));
        QCOMPARE(server.body("/here"), QByteArray("attendeeNumber=57"));
    }
    void onlyAFormIsNeverSentTwice() {
        QFETCH(bool, form);
        QFETCH(int, behaviour);
        QFETCH(int, received);
        ScriptedHttpServer server;
        server.on("/once", {200, "<ok/>", Behaviour(behaviour)});
        server.on("/after", {200, "<ok/>", Behaviour::Answer});
        platform::Activity activity;
        HttpClient client(activity, 5000);
        const QUrl url(QString("http://127.0.0.1:%1/once").arg(server.port()));
        const Outcome out = outcomeOf(form ? client.postForm(url, {{"attendeeNumber", "57"}}, kLimit)
                                           : client.get(url, kLimit));
        QCOMPARE(out.outcomes, 1);
        // A request that follows on the same client: whatever went out before it has arrived.
        QVERIFY(outcomeOf(client.get(url.resolved(QUrl("/after")), kLimit)).body);
        QCOMPARE(server.requests().count("/once"), received);
        if (form) {
            if (!out.error)
                QFAIL("no error came");
            QCOMPARE(out.error->kind, Kind::Network);
            QVERIFY(!out.error->message.isEmpty());
        } else {
            QCOMPARE(out.body, QByteArray("<ok/>"));
        }
        QCOMPARE(activity.outstanding(), 0);
    }

    // A device without a network: the request fails at once, long before its time limit, and
    // nothing reaches even a server on this machine.
    void onADeviceWithoutANetworkEveryRequestFailsAtOnce_data() {
        QTest::addColumn<bool>("form");
        QTest::newRow("a GET") << false;
        QTest::newRow("a form") << true;
    }
    void onADeviceWithoutANetworkEveryRequestFailsAtOnce() {
        QFETCH(bool, form);
        ScriptedHttpServer server;
        server.on("/anything", {200, {}, Behaviour::NeverAnswer});
        server.on("/after", {200, "<ok/>", Behaviour::Answer});
        platform::Activity activity;
        HttpClient client(activity, 600000, true);
        const QUrl url(QString("http://127.0.0.1:%1/anything").arg(server.port()));
        // Emitted only once the call has returned: one outcome, to the handlers attached after it.
        const Outcome out = outcomeOf(form ? client.postForm(url, {{"attendeeNumber", "57"}}, kLimit)
                                           : client.get(url, kLimit));
        QCOMPARE(out.outcomes, 1);
        if (!out.error)
            QFAIL("no error came");
        QCOMPARE(out.error->kind, Kind::Offline);
        QVERIFY(!out.error->message.isEmpty());
        QCOMPARE(activity.outstanding(), 0);
        // What the device can reach, it reaches.
        HttpClient online(activity, 5000);
        QVERIFY(outcomeOf(online.get(QUrl(url).resolved(QUrl("/after")), kLimit)).body);
        QCOMPARE(server.requests(), QStringList({"/after"}));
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
        if (!out.body)
            QFAIL("no body came");
        QCOMPARE(server.body("/form"), QByteArray("attendeeNumber=1%2B2%203&note=a%26b%3D%C3%A9"));
    }
};

QTEST_GUILESS_MAIN(HttpTest)
#include "test_platform_http.moc"
