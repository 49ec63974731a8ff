// The map tile role of quillon-server, run as the real program and spoken to over real HTTP.
#include "ServerProcess.h"
#include "StreetPainter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The demonstration key of the app's default settings, stored URL-encoded as the app stores it.
const QByteArray kKey = "Qk9%2BdemoKey%2Fquillon2012%3D%3D1";
// x 8646 and y 5295 on level 14, without a query, so that a test can add its own; numbers there
// run from 0 to 16383.
const QByteArray kVenueTile = "/tiles/14/8646/5295.png";

// The buffer is left closed because QImageReader opens its device itself. Bytes that do not decode
// give a null image of size 0x0, which fails the callers' comparisons.
QImage decodedPng(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "PNG");
    return reader.read();
}

} // namespace

// One server, started in initTestCase(), serves these tests, and its log is a queue they share.
// Each request to it is followed by one nextLogLine(), even where the line is not looked at,
// because requests() compares the next unread line with the request it has just made. A line left
// unread would put such comparisons one behind. badStart() starts processes of its own instead.
class TestServerTiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_data.isValid());
        QFile timecheck(m_data.filePath("timecheck.xml"));
        QVERIFY(timecheck.open(QIODevice::WriteOnly) && timecheck.write("<timecheck/>\n") > 0);
        timecheck.close();
        // Both roles in one process.
        m_server = std::make_unique<ServerProcess>(
            QStringList{"--tiles", "--map-key", kKey, "--data-dir", m_data.path()});
        QVERIFY2(m_server->port() != 0, m_server->process().readAllStandardError().constData());
    }

    void cleanupTestCase() {
        // Whatever the requests carried, the key never reached the log, in either form.
        m_server->process().terminate();
        // The log is searched only after the process has ended, so that lines written during the
        // shutdown count too.
        QVERIFY(m_server->process().waitForFinished(5000));
        const QByteArray log = m_server->log();
        // An empty log would pass the next check, which only looks for things that must be absent.
        QVERIFY(log.contains("GET /tiles/"));
        // Both words lie between the key's escapes, so they read the same encoded and decoded. The
        // path in otherRolesAnswer() has "quillon/2012" with a slash and does not match.
        QVERIFY2(!log.contains("demoKey") && !log.contains("quillon2012"), log.constData());
    }

    // A good key with a good path gives 200, a missing or wrong key gives 403 whatever the path,
    // and a good key with a path that names no tile gives 404.
    void requests_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        const QByteArray key = "?key=" + kKey;
        QTest::newRow("the venue's tile") << kVenueTile + key << 200;
        QTest::newRow("the first tile of the first level") << "/tiles/2/0/0.png" + key << 200;
        // A level has 2^level numbers each way, so level 18 ends at 2^18 - 1 = 262143.
        QTest::newRow("the last tile of the last level") << "/tiles/18/262143/262143.png" + key << 200;
        QTest::newRow("the key among other parameters")
            << kVenueTile + "?v=2&key=" + kKey + "&lang=en" << 200;
        // %2b and %2B stand for the same byte; a plain comparison of the raw text would refuse
        // this row.
        QTest::newRow("the key with its escapes in small letters")
            << kVenueTile + "?key=Qk9%2bdemoKey%2fquillon2012%3d%3d1" << 200;
        QTest::newRow("no key") << kVenueTile << 403;
        QTest::newRow("an empty key") << kVenueTile + "?key=" << 403;
        QTest::newRow("a wrong key") << kVenueTile + "?key=Qk9%2BdemoKey%2Fquillon2013%3D%3D1" << 403;
        QTest::newRow("the key under another name") << kVenueTile + "?apikey=" + kKey << 403;
        // A bare "+" in a query is a space, so the decoded key sent as it stands is not the key.
        QTest::newRow("the decoded key sent without escapes")
            << kVenueTile + "?key=Qk9+demoKey/quillon2012==1" << 403;
        // Decoding once turns %252B into %2B, which is still not the key's "+". A server that
        // decoded twice would let this row through.
        QTest::newRow("the key encoded twice")
            << kVenueTile + "?key=Qk9%252BdemoKey%252Fquillon2012%253D%253D1" << 403;
        // The key and the level are both wrong, and 403 instead of 404 shows that the key is
        // checked first.
        QTest::newRow("a wrong key for a tile off the scale") << QByteArray("/tiles/19/0/0.png?key=x") << 403;
        QTest::newRow("level 1") << "/tiles/1/0/0.png" + key << 404;
        QTest::newRow("level 19") << "/tiles/19/0/0.png" + key << 404;
        QTest::newRow("x one past the last") << "/tiles/14/16384/5295.png" + key << 404;
        QTest::newRow("y one past the last") << "/tiles/14/8646/16384.png" + key << 404;
        QTest::newRow("a negative y") << "/tiles/14/8646/-1.png" + key << 404;
        // QByteArray::toInt() and many other parsers accept a leading sign, so this row holds the
        // path to plain digits.
        QTest::newRow("a signed level") << "/tiles/+14/8646/5295.png" + key << 404;
        QTest::newRow("a level in letters") << "/tiles/z/8646/5295.png" + key << 404;
        // Twenty nines are more than 64 bits can hold, so a parser that wrapped round instead of
        // failing could land on a number within the level.
        QTest::newRow("a number too long for the scale")
            << "/tiles/14/99999999999999999999/0.png" + key << 404;
        QTest::newRow("another picture type") << "/tiles/14/8646/5295.jpg" + key << 404;
        QTest::newRow("two numbers") << "/tiles/14/8646.png" + key << 404;
        QTest::newRow("four numbers") << "/tiles/14/8646/5295/1.png" + key << 404;
        QTest::newRow("an empty number") << "/tiles/14//5295.png" + key << 404;
        QTest::newRow("the folder itself") << "/tiles/" + key << 404;
        QTest::newRow("twice as sharp") << "/tiles/14/8646/5295@2x.png" + key << 200;
        QTest::newRow("three times as sharp") << "/tiles/14/8646/5295@3x.png" + key << 404;
        QTest::newRow("twice as sharp without the key") << QByteArray("/tiles/14/8646/5295@2x.png") << 403;
        QTest::newRow("twice as sharp off the scale") << "/tiles/19/0/0@2x.png" + key << 404;
        QTest::newRow("the sharpness alone") << "/tiles/@2x.png" + key << 404;
        QTest::newRow("the sharpness twice") << "/tiles/14/8646/5295@2x@2x.png" + key << 404;
    }

    void requests() {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        const HttpReply reply = fetch(m_server->port(), target);
        QCOMPARE(reply.status, status);
        if (status == 200) {
            QCOMPARE(reply.headers.value("content-type"), QByteArray("image/png"));
            QCOMPARE(decodedPng(reply.body).size(),
                     target.contains("@2x") ? QSize(512, 512) : QSize(256, 256));
            // An opening quote means a strong tag, since a weak one would begin with W/.
            QVERIFY(reply.headers.value("etag").startsWith('"'));
            QCOMPARE(reply.headers.value("cache-control"), QByteArray("public, max-age=86400"));
        }
        // One line per request, the query's values left out.
        const qsizetype query = target.indexOf('?');
        QByteArray logged = query < 0 ? target : target.left(query);
        if (query >= 0) {
            QByteArrayList fields;
            // The first "=" ends the name, so a value with "==" in it still gives "key=*". A query
            // v=2&key=...&lang=en becomes v=*&key=*&lang=*, and a field without "=" is masked
            // whole.
            for (const QByteArray& field : target.mid(query + 1).split('&'))
                fields << (field.contains('=') ? field.left(field.indexOf('=')) + "=*" : QByteArray("*"));
            logged += '?' + fields.join('&');
        }
        QCOMPARE(m_server->nextLogLine(), "GET " + logged + ' ' + QByteArray::number(reply.status) + ' ' +
                                              QByteArray::number(reply.body.size()));
    }

    // The tile is the street data's own drawing of it.
    void tileShowsTheStreetData() {
        const HttpReply reply = fetch(m_server->port(), kVenueTile + "?key=" + kKey);
        m_server->nextLogLine();
        QCOMPARE(reply.status, 200);
        // The expected picture is drawn in the test's own process. PNG loses nothing, so the
        // server's tile must match it pixel for pixel.
        const auto map = streettiles::readStreetMap(streettiles::builtInStreetData());
        QVERIFY(map.ok());
        QCOMPARE(decodedPng(reply.body), streettiles::renderTile(map.value(), {14, 8646, 5295}));
    }

    // Twice as sharp: the same drawing at twice the resolution, under a tag of its own.
    void aSharperTileIsTheSameDrawingAtTwiceTheResolution() {
        const HttpReply plain = fetch(m_server->port(), kVenueTile + "?key=" + kKey);
        m_server->nextLogLine();
        const HttpReply sharp =
            fetch(m_server->port(), QByteArray(kVenueTile).replace(".png", "@2x.png") + "?key=" + kKey);
        m_server->nextLogLine();
        QCOMPARE(sharp.status, 200);
        const auto map = streettiles::readStreetMap(streettiles::builtInStreetData());
        QVERIFY(map.ok());
        const QImage picture = decodedPng(sharp.body);
        QCOMPARE(picture, streettiles::renderTile(map.value(), {14, 8646, 5295}, 2));
        QVERIFY(sharp.headers.value("etag") != plain.headers.value("etag"));
        // Halved, it is the plain tile to within the smoothing of the halving.
        const QImage halved = picture.scaled(256, 256, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage tile = decodedPng(plain.body);
        // Counts the pixels whose grey differs by more than 48 on the scale of 0 to 255; the
        // comparison yields a bool, which adds 1 or 0.
        qint64 off = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                off += std::abs(qGray(halved.pixel(x, y)) - qGray(tile.pixel(x, y))) > 48;
        // 65536 / 50 is 1310 in whole numbers, so at most 1309 pixels, just under 2 percent, may
        // be off.
        QVERIFY2(off < 256 * 256 / 50, qPrintable(QString::number(off)));
    }

    void revalidation_data() {
        QTest::addColumn<QByteArray>("ifNoneMatch"); // "TAG" stands for the tile's own tag
        QTest::addColumn<int>("status");
        QTest::newRow("the tile's tag") << QByteArray("TAG") << 304;
        QTest::newRow("the tag among others") << QByteArray("\"0123\", TAG , \"abcd\"") << 304;
        // HTTP compares If-None-Match weakly, so the W/ mark does not prevent a match.
        QTest::newRow("the tag marked weak") << QByteArray("W/TAG") << 304;
        QTest::newRow("any tag") << QByteArray("*") << 304;
        QTest::newRow("another tag") << QByteArray("\"0123\"") << 200;
        QTest::newRow("the tag without its quotes") << QByteArray("UNQUOTED") << 200;
    }

    void revalidation() {
        QFETCH(QByteArray, ifNoneMatch);
        QFETCH(int, status);
        const QByteArray target = kVenueTile + "?key=" + kKey;
        const HttpReply first = fetch(m_server->port(), target);
        m_server->nextLogLine();
        const QByteArray tag = first.headers.value("etag");
        QVERIFY(tag.size() > 2);
        // mid(1, size - 2) drops the two quotes, so a tag of 18 characters leaves 16. The
        // placeholders are replaced in this run's copy of the row.
        ifNoneMatch.replace("UNQUOTED", tag.mid(1, tag.size() - 2)).replace("TAG", tag);
        const HttpReply reply = fetch(m_server->port(), target, "If-None-Match: " + ifNoneMatch + "\r\n");
        m_server->nextLogLine();
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.headers.value("etag"), tag);
        QCOMPARE(reply.headers.value("cache-control"), QByteArray("public, max-age=86400"));
        QCOMPARE(reply.body.isEmpty(), status == 304);
    }

    // The key comes first: without it even a good tag learns nothing.
    void revalidationNeedsTheKey() {
        const HttpReply first = fetch(m_server->port(), kVenueTile + "?key=" + kKey);
        m_server->nextLogLine();
        const HttpReply reply =
            fetch(m_server->port(), kVenueTile, "If-None-Match: " + first.headers.value("etag") + "\r\n");
        m_server->nextLogLine();
        QCOMPARE(reply.status, 403);
        QVERIFY(!reply.headers.contains("etag"));
    }

    // Tiles asked for all at once are drawn side by side on the connection threads, each whole.
    // Six at once, as many connections as a client opens to one host: the library listens with
    // a backlog of five, and a burst beyond it waits for the kernel's retry of the connection.
    void concurrentRequests() {
        const auto map = streettiles::readStreetMap(streettiles::builtInStreetData());
        QVERIFY(map.ok());
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < 6; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, m_server->port());
            QVERIFY(socket->waitForConnected(5000));
            // i % 3 and i / 3 spread the requests over a block of 3 by 2 tiles: i = 4 asks for x
            // 69171, y 42368. With "Connection: close" the server ends the connection after its
            // reply, and the loop below takes that as the end of the reply.
            socket->write("GET /tiles/17/" + QByteArray::number(69170 + i % 3) + '/' +
                          QByteArray::number(42367 + i / 3) + ".png?key=" + kKey +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
            // Sent now: the server gives a connection a second for its request.
            QVERIFY(socket->waitForBytesWritten(5000));
            sockets.push_back(std::move(socket));
        }
        std::vector<QByteArray> replies(sockets.size());
        QElapsedTimer timer;
        timer.start();
        const auto allClosed = [&] {
            return std::all_of(sockets.begin(), sockets.end(), [](const auto& socket) {
                return socket->state() == QAbstractSocket::UnconnectedState;
            });
        };
        // No event loop runs here, so these waits are what moves the sockets on. Each gets at most
        // 10 ms in turn, so a slow reply does not keep the others from being read.
        while (!allClosed() && timer.elapsed() < 20000) {
            for (std::size_t i = 0; i < sockets.size(); ++i) {
                sockets[i]->waitForReadyRead(10);
                replies[i] += sockets[i]->readAll();
            }
        }
        for (std::size_t i = 0; i < sockets.size(); ++i) {
            replies[i] += sockets[i]->readAll();
            // Takes off one log line per request without comparing it, as the order in which the
            // threads finish is not fixed.
            m_server->nextLogLine();
            const int index = static_cast<int>(i);
            const webmap::TileId tile{17, 69170 + index % 3, 42367 + index / 3};
            QVERIFY2(replies[i].startsWith("HTTP/1.1 200"), qPrintable(QString::number(i)));
            QCOMPARE(decodedPng(replies[i].mid(replies[i].indexOf("\r\n\r\n") + 4)),
                     streettiles::renderTile(map.value(), tile));
        }
    }

    // The same tile of the same data has the same tag in another run of the server.
    void tagStableAcrossRuns() {
        ServerProcess other({"--tiles", "--map-key", kKey});
        QVERIFY(other.port() != 0);
        const QByteArray target = "/tiles/16/34585/21183.png?key=" + kKey;
        const HttpReply here = fetch(m_server->port(), target);
        m_server->nextLogLine();
        const HttpReply there = fetch(other.port(), target);
        // Checked before the tags, because two failed replies without a tag would compare as
        // equal.
        QCOMPARE(here.status, 200);
        QCOMPARE(there.headers.value("etag"), here.headers.value("etag"));
        // The neighbouring tile must have another tag; a tag that never changed would pass the
        // check above.
        QVERIFY(fetch(other.port(), "/tiles/16/34586/21183.png?key=" + kKey).headers.value("etag") !=
                here.headers.value("etag"));
    }

    // The data role answers beside the tile role, and the tile role leaves other paths alone.
    void otherRolesAnswer() {
        const HttpReply data = fetch(m_server->port(), "/clients/mobile/quillon/2012/timecheck.xml");
        m_server->nextLogLine();
        QCOMPARE(data.status, 200);
        QCOMPARE(data.body, QByteArray("<timecheck/>\n"));
        // The path is one letter short of /tiles/ and the key is right, so the 404 is about the
        // path alone.
        QCOMPARE(fetch(m_server->port(), "/tile/14/8646/5295.png?key=" + kKey).status, 404);
        m_server->nextLogLine();
    }

    void badStart_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("named"); // what the message must name
        QTest::newRow("tiles without a key") << QStringList{"--tiles"} << QByteArray("--map-key");
        QTest::newRow("a key without tiles") << QStringList{"--map-key", kKey} << QByteArray("--tiles");
        QTest::newRow("an empty key") << QStringList{"--tiles", "--map-key="} << QByteArray("--map-key");
        QTest::newRow("a key without its value")
            << QStringList{"--tiles", "--map-key"} << QByteArray("--map-key");
        QTest::newRow("no role") << QStringList{} << QByteArray("--tiles");
        QTest::newRow("a value for --tiles")
            << QStringList{"--tiles=yes", "--map-key", kKey} << QByteArray("--tiles=yes");
    }

    void badStart() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, named);
        QProcess process;
        // The port arguments go first, so that a row ending in a bare --map-key has nothing after
        // it that could pass for its value. With port 0 the system picks a free port, so a server
        // that did start would not collide with another.
        process.start(qEnvironmentVariable("QUILLON_SERVER"), QStringList{"--port", "0"} + arguments);
        QVERIFY(process.waitForFinished(10000));
        const QByteArray message = process.readAllStandardError();
        // exitCode() means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        QVERIFY2(message.startsWith("quillon-server: ") && message.count('\n') == 1 &&
                     message.contains(named),
                 message.constData());
    }

private:
    // Declared before m_server and so destroyed after it: the server object goes before its folder
    // is removed.
    QTemporaryDir m_data;
    std::unique_ptr<ServerProcess> m_server;
};

QTEST_MAIN(TestServerTiles)
#include "test_server_tiles.moc"
