// The data role of quillon-server, run as the real program and spoken to over real HTTP.
#include "Files.h"
#include "ServerProcess.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <csignal>
#include <memory>
#include <zlib.h>

namespace {

// Ends in a slash so that a file name can be appended directly. The shared server is started
// without --data-path, so this has to match the base path it uses by default.
const QByteArray kBase = "/clients/mobile/quillon/2012/";

// The text a gzip body holds; empty when it is not gzip whole.
QByteArray gunzipped(const QByteArray& gzip) {
    // 15 is zlib's largest window and the added 16 makes it accept a gzip wrapper alone, so a body
    // in the bare zlib format fails instead of passing for gzip.
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.constData()));
    stream.avail_in = static_cast<uInt>(gzip.size());
    QByteArray text;
    int result = Z_OK;
    // inflate returns Z_OK while there is more to do, Z_STREAM_END once the gzip trailer has been
    // checked, and an error otherwise. A body cut short ends the loop too: with no input left and
    // nothing to write, zlib returns Z_BUF_ERROR.
    while (result == Z_OK) {
        char chunk[65536];
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        text.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    // Bytes after the gzip end leave avail_in above zero and give the empty result, as does a
    // stream that never reached its end.
    return result == Z_STREAM_END && stream.avail_in == 0 ? text : QByteArray();
}

// The served file's text, however the reply was coded.
QByteArray servedText(const HttpReply& reply) {
    return reply.headers.value("content-encoding") == "gzip" ? gunzipped(reply.body) : reply.body;
}

} // namespace

// One server, started in initTestCase over m_dir, is shared by the tests of replies; Qt Test runs
// the slots in the order they are declared. Each request to that server leaves a log line, which
// the test takes with nextLogLine so that the next test does not read a stale one. A test that
// changes updates.xml writes m_updates back before it ends. Tests that stop a server or expect a
// failed start launch a process of their own.
class TestServerData : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // A line ending that text handling would change, letters beyond ASCII, no final newline.
        QVERIFY(writeFile(m_dir.filePath("timecheck.xml"),
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<timecheck><timestamp>2012-04-14 "
                          "18:00:00</timestamp></timecheck>"));
        // Large enough to need many writes on the connection.
        QByteArray updates = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<updates>\n";
        // An element is about 140 bytes, so 4000 make more than 500 KB. The two names with
        // non-ASCII letters are also what compressedFormFollowsTheFile swaps for others of the
        // same length.
        for (int i = 0; i < 4000; ++i)
            updates +=
                "<speakerData><action>update</action><speaker_id>" + QByteArray::number(i) +
                "</speaker_id><speaker_bio>&lt;p&gt;Zo\xc3\xab &amp; Bj\xc3\xb8rn&lt;/p&gt;</speaker_bio>"
                "</speakerData>\n";
        m_updates = updates + "</updates>\n";
        QVERIFY(writeFile(m_dir.filePath("updates.xml"), m_updates));
        // Present in the folder but answered with 404, so a test can tell the served names from
        // the folder's contents. badStart also gives it as a data folder that is a file.
        QVERIFY(writeFile(m_dir.filePath("other.xml"), "<other/>\n"));
        m_server = std::make_unique<ServerProcess>(QStringList{"--data-dir", m_dir.path()});
        QVERIFY2(m_server->port() != 0, m_server->process().readAllStandardError().constData());
    }

    void requests_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("servedFile"); // empty for 404
        QTest::newRow("time check") << kBase + "timecheck.xml"
                                    << "timecheck.xml";
        QTest::newRow("updates") << kBase + "updates.xml"
                                 << "updates.xml";
        QTest::newRow("a file in the folder that is not served") << kBase + "other.xml"
                                                                 << "";
        QTest::newRow("the base path itself") << kBase << "";
        QTest::newRow("another base path") << QByteArray("/clients/mobile/quillon/2013/updates.xml") << "";
        QTest::newRow("the name at the root") << QByteArray("/updates.xml") << "";
        // Resolved, this is the path of updates.xml, which exists and is served, yet 404 is
        // expected: the server must not tidy the path before matching it. The next row does the
        // same with the dots written as %2e.
        QTest::newRow("a step up and back") << kBase + "../2012/updates.xml"
                                            << "";
        QTest::newRow("an encoded step up") << kBase + "%2e%2e/2012/timecheck.xml"
                                            << "";
    }

    void requests() {
        QFETCH(QByteArray, path);
        QFETCH(QString, servedFile);
        const HttpReply reply = fetch(m_server->port(), path);
        if (servedFile.isEmpty()) {
            QCOMPARE(reply.status, 404);
        } else {
            QFile file(m_dir.filePath(servedFile));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.contentType, QByteArray("text/xml; charset=UTF-8"));
            QVERIFY(reply.body == file.readAll()); // QCOMPARE would print 200 KB on failure
        }
        // The log holds the path as it was sent, so the %2e%2e row must appear there undecoded.
        // The last number is the body size, also for a 404.
        QCOMPARE(m_server->nextLogLine(), "GET " + path + ' ' + QByteArray::number(reply.status) + ' ' +
                                              QByteArray::number(reply.body.size()));
    }

    void codings_data() {
        QTest::addColumn<QByteArray>("accepted"); // the Accept-Encoding header; null for none
        QTest::addColumn<bool>("gzip");
        QTest::newRow("nothing said") << QByteArray() << false;
        QTest::newRow("as Qt asks") << QByteArray("gzip, deflate, br") << true;
        QTest::newRow("Brotli alone") << QByteArray("br") << false;
        QTest::newRow("gzip") << QByteArray("gzip") << true;
        QTest::newRow("its old name, in capitals") << QByteArray("X-GZIP") << true;
        QTest::newRow("gzip refused") << QByteArray("br, gzip;q=0") << false;
        // The weight has to be read as a number: 0.000 refuses as 0 does, while 0.001 in the next
        // row, the smallest weight three decimals can give, still accepts.
        QTest::newRow("gzip refused with a weight of zeros") << QByteArray("gzip; q=0.000") << false;
        QTest::newRow("gzip with a small weight") << QByteArray("gzip;q=0.001") << true;
        QTest::newRow("anything") << QByteArray("*") << true;
        // An entry that names gzip decides over the star, even when it comes after it.
        QTest::newRow("anything but gzip") << QByteArray("*, gzip;q=0") << false;
        QTest::newRow("nothing but the file as it is") << QByteArray("identity") << false;
        QTest::newRow("a word that only holds gzip") << QByteArray("gzipped, x-gzipper") << false;
    }

    // However the client asks, the reply is the file, coded in gzip or not coded at all, with
    // the length and the log line of what was sent.
    void codings() {
        QFETCH(QByteArray, accepted);
        QFETCH(bool, gzip);
        const QByteArray path = kBase + "updates.xml";
        // fetch takes complete header lines, so each value gets its name and line end here; the
        // null value of the first row sends no such header at all.
        const HttpReply reply =
            fetch(m_server->port(), path,
                  accepted.isNull() ? QByteArray() : "Accept-Encoding: " + accepted + "\r\n");
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.headers.value("content-encoding"), gzip ? QByteArray("gzip") : QByteArray());
        QCOMPARE(reply.headers.value("vary"), QByteArray("Accept-Encoding"));
        QCOMPARE(reply.headers.value("content-length"), QByteArray::number(reply.body.size()));
        QVERIFY(servedText(reply) == m_updates);
        QVERIFY(!gzip || reply.body.size() < m_updates.size());
        QCOMPARE(m_server->nextLogLine(), "GET " + path + " 200 " + QByteArray::number(reply.body.size()));
    }

    // The gzip form follows the file through every change: one written in place at once, and
    // one whose time of change is set back to what it was, as a copy that keeps times leaves it.
    void compressedFormFollowsTheFile() {
        const QString file = m_dir.filePath("updates.xml");
        const auto served = [&] {
            const HttpReply reply =
                fetch(m_server->port(), kBase + "updates.xml", "Accept-Encoding: gzip\r\n");
            m_server->nextLogLine();
            return servedText(reply);
        };
        QByteArray changed = m_updates;
        // The first request has to come before any change, so that a compressed form kept from the
        // old text would show up as stale below.
        QVERIFY(served() == m_updates);
        // replace alters changed itself, so it holds the expected text afterwards. Both spellings
        // take six bytes, which leaves the file size as it was: size alone cannot reveal the
        // write.
        QVERIFY(writeFile(file, changed.replace("Bj\xc3\xb8rn", "Bj\xc3\xb6rn")));
        QVERIFY(served() == changed);

        const QDateTime dayBefore = QDateTime::currentDateTimeUtc().addDays(-1);
        QFile times(file);
        QVERIFY(times.open(QIODevice::ReadWrite) &&
                times.setFileTime(dayBefore, QFileDevice::FileModificationTime));
        times.close();
        QVERIFY(served() == changed);
        // This write again keeps the length, and the time is then set back to the same dayBefore
        // as at the last request. Size and modification time are now equal before and after, so a
        // server that compared just those two would still send the old text.
        QVERIFY(writeFile(file, changed.replace("Zo\xc3\xab", "Zo\xc3\xa9")));
        QVERIFY(times.open(QIODevice::ReadWrite) &&
                times.setFileTime(dayBefore, QFileDevice::FileModificationTime));
        times.close();
        QVERIFY(served() == changed);
        QVERIFY(writeFile(file, m_updates));
    }

    // The folder is read on every request, so a demonstration can change it while the server runs.
    void missingFileThenBack() {
        const QString updates = m_dir.filePath("updates.xml");
        QVERIFY(QFile::remove(updates));
        QCOMPARE(fetch(m_server->port(), kBase + "updates.xml").status, 404);
        QVERIFY(m_server->nextLogLine().startsWith("GET " + kBase + "updates.xml 404 "));
        QVERIFY(writeFile(updates, "<updates/>\n"));
        const HttpReply reply = fetch(m_server->port(), kBase + "updates.xml");
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray("<updates/>\n"));
        QCOMPARE(m_server->nextLogLine(), "GET " + kBase + "updates.xml 200 11");
        QVERIFY(writeFile(updates, m_updates));
    }

    void badStart_data() {
        const QString dir = m_dir.path();
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("named"); // what the message must name
        QTest::newRow("unknown option")
            << QStringList{"--data-dir", dir, "--verbose"} << QByteArray("--verbose");
        QTest::newRow("stray argument") << QStringList{"--data-dir", dir, "extra"} << QByteArray("extra");
        QTest::newRow("option without its value")
            << QStringList{"--data-dir", dir, "--port"} << QByteArray("--port");
        QTest::newRow("port not a number")
            << QStringList{"--data-dir", dir, "--port", "84l2"} << QByteArray("84l2");
        QTest::newRow("port out of range")
            << QStringList{"--data-dir", dir, "--port=65536"} << QByteArray("65536");
        QTest::newRow("base path without its slash")
            << QStringList{"--data-dir", dir, "--data-path", "clients/"} << QByteArray("clients/");
        QTest::newRow("no data folder") << QStringList{} << QByteArray("--data-dir");
        QTest::newRow("missing data folder")
            << QStringList{"--data-dir", dir + "/absent"} << QByteArray("absent");
        QTest::newRow("data folder that is a file")
            << QStringList{"--data-dir", dir + "/other.xml"} << QByteArray("other.xml");
    }

    void badStart() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, named);
        // A free port first, so that a command line taken by mistake cannot clash with anything;
        // a row about the port gives its own, once.
        const bool portGiven = !arguments.filter(QRegularExpression("^--port(=|$)")).isEmpty();
        expectExit2((portGiven ? QStringList() : QStringList{"--port", "0"}) + arguments, named);
    }

    void portInUse_data() {
        QTest::addColumn<bool>("byAnotherServer");
        QTest::newRow("by another program") << false;
        // The library's default SO_REUSEPORT would let both listen and share the connections.
        QTest::newRow("by another quillon-server") << true;
    }

    void portInUse() {
        QFETCH(bool, byAnotherServer);
        QTcpServer holder;
        if (!byAnotherServer)
            QVERIFY(holder.listen(QHostAddress::LocalHost));
        const quint16 port = byAnotherServer ? m_server->port() : holder.serverPort();
        expectExit2({"--port", QString::number(port), "--data-dir", m_dir.path()}, "in use");
        QVERIFY(m_server->process().state() == QProcess::Running);
    }

    void stopSignals_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }

    // A client that keeps its connection after a reply must not hold the stop up.
    void stopSignals() {
        QFETCH(int, signal);
        ServerProcess server({"--data-dir", m_dir.path()});
        QVERIFY(server.port() != 0);
        QTcpSocket kept;
        kept.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(kept.waitForConnected(5000));
        // An HTTP/1.1 request without Connection: close leaves the connection open after the
        // reply, which is the state the signal has to meet.
        kept.write("GET " + kBase + "timecheck.xml HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(kept.waitForReadyRead(5000));
        QVERIFY(kept.readAll().startsWith("HTTP/1.1 200"));
        QCOMPARE(::kill(static_cast<pid_t>(server.process().processId()), signal), 0);
        QVERIFY(server.process().waitForFinished(3000));
        // A process killed by the signal itself would count as CrashExit, so this shows that the
        // server caught it and left on its own.
        QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.process().exitCode(), 0);
    }

    // The demonstration folder holds what the app's update reader expects.
    void demoFolder() {
        const QString demo = qEnvironmentVariable("QUILLON_SOURCE") + "/assets/server-demo/";
        QFile timecheck(demo + "timecheck.xml");
        QVERIFY(timecheck.open(QIODevice::ReadOnly));
        QXmlStreamReader time(&timecheck);
        QVERIFY(time.readNextStartElement() && time.readNextStartElement());
        QCOMPARE(time.name().toString(), QStringLiteral("timestamp"));
        QCOMPARE(time.readElementText(), QStringLiteral("2012-04-14 18:00:00"));

        const QStringList sessionFields{"action",       "sessionID", "time",        "day",
                                        "timestamp",    "title",     "speaker",     "speakerID",
                                        "speakerCount", "details",   "room",        "trackName",
                                        "displayOrder", "hasChild",  "externalURL", "endPos"};
        const QStringList speakerFields{"action",           "speaker_id",    "speaker_firstname",
                                        "speaker_lastname", "speaker_photo", "speaker_bio"};
        QFile updates(demo + "updates.xml");
        QVERIFY(updates.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&updates);
        QVERIFY(xml.readNextStartElement());
        QStringList order; // "speakerData" or "session" per element, in file order
        // readNextStartElement returns false at the end of the current element: the inner loop
        // stops at the end of a record, the outer one at the end of the root. readElementText in
        // between moves past each field's end tag, without which the next call would stop at that
        // field's end.
        while (xml.readNextStartElement()) {
            order << xml.name().toString();
            QStringList fields;
            while (xml.readNextStartElement()) {
                fields << xml.name().toString();
                const QString text = xml.readElementText();
                if (fields.size() == 1)
                    QVERIFY2(QStringList({"add", "update", "delete"}).contains(text), qPrintable(text));
            }
            QCOMPARE(fields, order.last() == "session" ? sessionFields : speakerFields);
        }
        // Broken XML ends the loops just as the end of the root does; only this tells the two
        // apart.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(order.count("speakerData"), 2);
        QCOMPARE(order.count("session"), 5);
        // With two speakers and five sessions the last speakerData is at 1 and the first session
        // at 2, so every speaker comes before the sessions.
        QCOMPARE(order.lastIndexOf("speakerData"), order.indexOf("session") - 1);
    }

private:
    // A failed check returns from this helper alone and the caller goes on, though Qt Test still
    // counts the test as failed.
    void expectExit2(const QStringList& arguments, const QByteArray& named) {
        QProcess process;
        process.start(QStringLiteral(QUILLON_SERVER), arguments);
        // A server that accepted the arguments would keep running, so this wait would time out and
        // fail the test.
        QVERIFY(process.waitForFinished(10000));
        const QByteArray message = process.readAllStandardError();
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        QVERIFY2(message.startsWith("quillon-server: ") && message.count('\n') == 1 &&
                     message.contains(named),
                 message.constData());
    }

    // Declared before m_server, so it is destroyed after it and the folder outlives the server
    // object.
    QTemporaryDir m_dir;
    QByteArray m_updates;
    std::unique_ptr<ServerProcess> m_server;
};

QTEST_GUILESS_MAIN(TestServerData)
#include "test_server_data.moc"
