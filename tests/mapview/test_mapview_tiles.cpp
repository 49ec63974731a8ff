/*
 * Runs maps against a loopback tile server and compares what the server logged with what the map
 * says of itself. The expected tiles come from tilesCovering, applied to the view's rectangle in
 * world pixels. Requests start and end in the event loop, so a test makes its map, lets events run
 * or waits for a condition, and then looks at both sides. Maps that are given the directory in
 * m_cache share their tiles through it, and that is how a second visit is tested.
 */
#include "MapFixture.h"
#include "TileTestServer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

using namespace mapview;
using namespace mapfixture;

namespace {

// What the process writes on its standard error while `work` runs.
QByteArray standardErrorOf(const std::function<void()>& work) {
    // Text still buffered from before must go to the real standard error, not into the capture.
    // The flush after the work does the reverse and brings its last output into the file before
    // the descriptor is put back.
    std::fflush(stderr);
    QTemporaryFile capture;
    if (!capture.open())
        qFatal("cannot make a file to capture standard error in");
    // The swap is made on the file descriptor, so it also catches C libraries that print directly
    // and pass Qt's message handler by. The copy in `saved` is what restores the terminal.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The writes came through a duplicate descriptor that shares the file's offset, which now
    // stands at the end; reading starts from the front.
    capture.seek(0);
    return capture.readAll();
}

// The notice's dark box across the middle row of where it stands.
bool noticeDrawn(const QImage& image, const QRectF& where) {
    // Each dark pixel adds one. More than half the width is enough, so letters in the row may
    // interrupt the box: one 300 wide needs at least 151 dark pixels. An empty rectangle gives
    // false, as 0 is not more than 0.
    int dark = 0;
    for (int x = int(where.left()); x < int(where.right()); ++x)
        dark += QColor(image.pixel(x, int(where.center().y()))).lightness() < 80;
    return dark > where.width() / 2;
}

} // namespace

// Fetching tiles from a test tile server over loopback: what is requested, what is cancelled,
// what the disk cache spares, and the notices when the service refuses or stays silent.
class TilesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void requestsTheViewAndARingOnly();
    void requestsAFewAtATime();
    void ringWaitsForTheTilesInView();
    void cancelsTilesThatLeaveTheView();
    void drawsTheTilesItFetched();
    void diskCacheHonoursCacheControl_data();
    void diskCacheHonoursCacheControl();
    void damagedCacheFilesAreFetchedAgain_data();
    void damagedCacheFilesAreFetchedAgain();
    void keyGoesIntoTheAddressUnchanged();
    void notices_data();
    void notices();
    void drawsTheAttribution();
    void refusedTilesThatLeaveTheViewGoQuietly();

private:
    TestMapClock m_clock;
    std::unique_ptr<QTemporaryDir> m_cache;
};

// Runs before each test and each data row, so none finds tiles kept by another. Replacing the old
// QTemporaryDir also deletes its directory.
void TilesTest::init() {
    m_cache = std::make_unique<QTemporaryDir>();
}

void TilesTest::requestsTheViewAndARingOnly() {
    TileTestServer server;
    auto map = venueMap(m_clock, server.tileUrl());
    // The view in world pixels: the venue's position less half of 480 by 698, so that the venue is
    // at its centre.
    const QRectF view(toWorldPixel(kVenue, 14) - QPointF(240, 349), QSizeF(480, 698));
    const QSet<QString> expected = tilePaths(tilesCovering(view, 14, MapView::kRing));
    QTRY_VERIFY_WITH_TIMEOUT(map->tilesRequested().empty() && requestedPaths(server) == expected, kWaitMs);
    // The comparison of sets above cannot see a tile asked for twice; the equal counts rule that
    // out.
    QCOMPARE(server.requests().size(), expected.size());
    QCOMPARE(map->tilesShown(), map->tilesInView());
    const QSet<QString> inView = tilePaths(tilesCovering(view, 14, 0));
    QCOMPARE(map->tilesInView(), int(inView.size()));
    // The ring is asked for only once every tile in view is in.
    QSet<QString> first;
    // The server logs requests in the order they come, so the first ones, as many as there are
    // tiles in view, must be exactly those tiles. The query with the key is cut off before
    // comparing.
    for (const auto& r : server.requests().mid(0, inView.size()))
        first << r.target.section('?', 0, 0);
    QCOMPARE(first, inView);
}

void TilesTest::requestsAFewAtATime() {
    TileTestServer server(TileTestServer::Mode::Silent);
    auto map = venueMap(m_clock, server.tileUrl());
    // Making the map asks for nothing yet; the requests go out once events are processed. Since
    // the server does not answer, none of them finishes and the number on their way stays at the
    // limit.
    QVERIFY(map->tilesRequested().empty());
    QCoreApplication::processEvents();
    QCOMPARE(int(map->tilesRequested().size()), TileFetcher::kConcurrentRequests);
    // The first requests are for tiles in view.
    const QRectF view(toWorldPixel(kVenue, 14) - QPointF(240, 349), QSizeF(480, 698));
    const QSet<QString> inView = tilePaths(tilesCovering(view, 14, 0));
    for (const TileId& t : map->tilesRequested())
        QVERIFY(inView.contains(QString("/tiles/%1/%2/%3.png").arg(t.zoom).arg(t.x).arg(t.y)));
}

void TilesTest::ringWaitsForTheTilesInView() {
    TileTestServer server;
    const QPointF centre = toWorldPixel(kVenue, 14);
    const TileId middle = tileAt(centre, 14);
    const QString held = QString("/tiles/14/%1/%2.png").arg(middle.x).arg(middle.y);
    // Must be set before the map exists, or the middle tile could be answered first. With that one
    // tile held back, the count shown stops one short of the tiles in view.
    server.holdBack(held);
    auto map = venueMap(m_clock, server.tileUrl());
    QTRY_COMPARE_WITH_TIMEOUT(map->tilesShown(), map->tilesInView() - 1, kWaitMs);
    // One tile in view is still on its way: no tile of the ring has been asked for.
    const QRectF view(centre - QPointF(240, 349), QSizeF(480, 698));
    const QSet<QString> inView = tilePaths(tilesCovering(view, 14, 0));
    QVERIFY(requestedPaths(server).subtract(inView).isEmpty());
    QCOMPARE(map->tilesRequested().size(), std::size_t(1));
    // With the ring waiting, the held tile is the sole request left, although there are free
    // places for more.
    QCOMPARE(map->tilesRequested().front(), middle);
}

void TilesTest::cancelsTilesThatLeaveTheView() {
    TileTestServer server(TileTestServer::Mode::Silent);
    auto map = venueMap(m_clock, server.tileUrl());
    QCoreApplication::processEvents();
    const std::vector<TileId> before = map->tilesRequested();
    // Wait until the server has really received the first requests: it can count as abandoned only
    // what has reached it.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), TileFetcher::kConcurrentRequests, kWaitMs);
    // Far away: nothing of the old view is wanted any more.
    map->setCentre(-33.9, 151.2);
    QCoreApplication::processEvents();
    // The places are full again, but with new tiles: no request of the old view survives, and the
    // server sees the old connections dropped.
    for (const TileId& t : map->tilesRequested())
        QVERIFY(std::find(before.begin(), before.end(), t) == before.end());
    QCOMPARE(int(map->tilesRequested().size()), TileFetcher::kConcurrentRequests);
    QTRY_COMPARE_WITH_TIMEOUT(server.abandoned(), TileFetcher::kConcurrentRequests, kWaitMs);
    // A short pan keeps what is still wanted on its way.
    const std::vector<TileId> far = map->tilesRequested();
    map->touchBegin(0, QPointF(200, 300));
    // A pan of 15 px is small against a tile of 256. The number of requests is unchanged and each
    // was there before, so together the checks show the same set still on its way.
    map->touchMove(0, QPointF(215, 300));
    map->touchEnd(0, QPointF(215, 300));
    QCoreApplication::processEvents();
    QCOMPARE(map->tilesRequested().size(), far.size());
    for (const TileId& t : map->tilesRequested())
        QVERIFY(std::find(far.begin(), far.end(), t) != far.end());
}

void TilesTest::drawsTheTilesItFetched() {
    TileTestServer server;
    auto map = venueMap(m_clock, server.tileUrl());
    QTRY_COMPARE_WITH_TIMEOUT(map->tilesShown(), map->tilesInView(), kWaitMs);
    // The tile under the centre, drawn where the projection puts it.
    const QPointF centre = toWorldPixel(kVenue, 14);
    const TileId tile = tileAt(centre, 14);
    // The server's picture depends on the tile's numbers, so drawing it here again gives the very
    // picture that should be on screen.
    const QImage expected = QImage::fromData(TileTestServer::tilePng(tile.zoom, tile.x, tile.y));
    // Where the view's centre falls inside its tile, from 0 up to 256 on each axis. The probe then
    // moves towards the tile's middle, so it cannot leave the tile. For a centre at (100, 200) it
    // moves by (20, -60): screen pixel (260, 289) is compared with tile pixel (120, 140).
    const QPointF inTile(centre.x() - tile.x * kTileSize, centre.y() - tile.y * kTileSize);
    const QImage drawn = render(*map);
    // A pixel off the tile's border and diagonal, so that the colour is the tile's own.
    const QPoint probe =
        QPointF(240, 349).toPoint() + QPoint(inTile.x() < 128 ? 20 : -20, inTile.y() < 128 ? 60 : -60);
    const QPoint probeInTile = (inTile + QPointF(probe) - QPointF(240, 349)).toPoint();
    QCOMPARE(QColor(drawn.pixel(probe)), QColor(expected.pixel(probeInTile)));
}

void TilesTest::diskCacheHonoursCacheControl_data() {
    QTest::addColumn<QByteArray>("cacheControl");
    QTest::addColumn<bool>("asksAgain");
    QTest::addColumn<bool>("revalidates");
    QTest::newRow("fresh for an hour") << QByteArray("max-age=3600") << false << false;
    // A no-cache tile may be kept but has to be confirmed, so the second request carries the tag
    // of the kept copy. A no-store tile leaves nothing behind, so it is asked for again without a
    // tag.
    QTest::newRow("to be asked again") << QByteArray("no-cache") << true << true;
    QTest::newRow("not to be stored") << QByteArray("no-store") << true << false;
}

void TilesTest::diskCacheHonoursCacheControl() {
    QFETCH(QByteArray, cacheControl);
    QFETCH(bool, asksAgain);
    QFETCH(bool, revalidates);
    TileTestServer server;
    server.setCacheControl(cacheControl);
    {
        // The block ends the first map before the second is made, so whatever the second has
        // without asking comes from the disk. Waiting for no open requests includes the ring, not
        // just the tiles in view.
        auto first = venueMap(m_clock, server.tileUrl(), m_cache->path());
        QTRY_VERIFY_WITH_TIMEOUT(
            first->tilesRequested().empty() && first->tilesShown() == first->tilesInView(), kWaitMs);
    }
    const int firstVisit = int(server.requests().size());
    auto second = venueMap(m_clock, server.tileUrl(), m_cache->path());
    QTRY_VERIFY_WITH_TIMEOUT(
        second->tilesRequested().empty() && second->tilesShown() == second->tilesInView(), kWaitMs);
    // Leaves out the first visit, so the checks below see what the second map asked for. It must
    // ask for nothing or for as many tiles as before; part of them would mean the header was
    // honoured for some tiles only.
    const QList<TileTestServer::Request> again = server.requests().mid(firstVisit);
    QCOMPARE(again.isEmpty(), !asksAgain);
    if (asksAgain)
        QCOMPARE(again.size(), firstVisit);
    for (const auto& r : again)
        QCOMPARE(!r.ifNoneMatch.isEmpty(), revalidates);
    QCOMPARE(second->notice(), Notice::None);
}

void TilesTest::damagedCacheFilesAreFetchedAgain_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("emptied") << "emptied";
    QTest::newRow("not a cache file") << "not a cache file";
    QTest::newRow("a picture that does not decode") << "garbage";
    QTest::newRow("a picture cut short") << "cut short";
    QTest::newRow("a picture with bytes changed") << "changed";
}

// Each damaged file is removed with one line of the map's own, and the picture libraries say
// nothing on the terminal.
void TilesTest::damagedCacheFilesAreFetchedAgain() {
    QFETCH(QString, damage);
    TileTestServer server;
    {
        auto first = venueMap(m_clock, server.tileUrl(), m_cache->path());
        QTRY_VERIFY_WITH_TIMEOUT(
            first->tilesRequested().empty() && first->tilesShown() == first->tilesInView(), kWaitMs);
    }
    const int firstVisit = int(server.requests().size());
    const QStringList files = QDir(m_cache->path()).entryList(QDir::Files);
    // One file for each request, so the counts of files, requests and reported problems can be
    // compared below.
    QCOMPARE(files.size(), firstVisit);
    for (const QString& name : files) {
        QFile file(m_cache->filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The head of a kept tile: its mark, its lifetime, its tag's length and the tag.
        const QByteArray head = file.read(20);
        // Bytes 16 to 19 of the head hold the tag's length, highest byte first. A length of 10
        // makes `kept` 30 bytes long, and the picture is what follows. Writing `kept` back
        // unchanged leaves the damage in the picture alone.
        const QByteArray kept = head + file.read(qFromBigEndian<quint32>(head.constData() + 16));
        QByteArray picture = file.readAll();
        file.resize(0);
        file.seek(0);
        // "emptied" matches no branch and leaves the file at zero bytes. "changed" overwrites
        // bytes 40 to 99 of the picture and keeps its length; a PNG's signature and header chunk
        // take the first 33 bytes, so they stay whole and the damage shows only further in.
        if (damage == "not a cache file")
            file.write("GIF89a, or anything else");
        else if (damage == "garbage")
            file.write(kept + "\x89PNG\r\n\x1a\n broken");
        else if (damage == "cut short")
            file.write(kept + picture.left(picture.size() / 2));
        else if (damage == "changed")
            file.write(kept + picture.replace(40, 60, QByteArray(60, '\x5a')));
    }
    // The pattern matches any warning with text in it, so a message sent through Qt fails the
    // test. What a library prints by itself is caught by standardErrorOf.
    QTest::failOnWarning(QRegularExpression("."));
    std::unique_ptr<MapView> second;
    std::unique_ptr<QSignalSpy> problems;
    const QByteArray printed = standardErrorOf([&] {
        second = venueMap(m_clock, server.tileUrl(), m_cache->path());
        // The spy is attached before the wait runs the event loop, so that no report is missed by
        // the count below.
        problems = std::make_unique<QSignalSpy>(second.get(), &MapView::problem);
        // If the wait fails, the macro returns from the lambda, not from the test, so standard
        // error is still put back.
        QTRY_VERIFY_WITH_TIMEOUT(
            second->tilesRequested().empty() && second->tilesShown() == second->tilesInView(), kWaitMs);
    });
    QVERIFY2(printed.isEmpty(), printed.constData());
    // Twice the first count means that each damaged tile was fetched once more.
    QCOMPARE(int(server.requests().size()), 2 * firstVisit);
    QCOMPARE(second->notice(), Notice::None);
    QCOMPARE(problems->count(), firstVisit);
    for (const QList<QVariant>& line : std::as_const(*problems)) {
        const QString text = line.first().toString();
        QVERIFY2(text.startsWith("map tile cache: removed the damaged tile ") && !text.contains('\n'),
                 qPrintable(text));
    }
    // Kept again, whole: a third visit asks for nothing.
    problems.reset();
    // The second map goes before the third is made, so the third depends on what was written to
    // disk.
    second.reset();
    auto third = venueMap(m_clock, server.tileUrl(), m_cache->path());
    QTRY_VERIFY_WITH_TIMEOUT(third->tilesRequested().empty() && third->tilesShown() == third->tilesInView(),
                             kWaitMs);
    QCOMPARE(int(server.requests().size()), 2 * firstVisit);
}

void TilesTest::keyGoesIntoTheAddressUnchanged() {
    TileTestServer server;
    // The key already holds percent escapes. Encoding it again would turn %2B into %252B, and
    // decoding it would turn it into a plus sign; both would change the key. The test looks at the
    // address the map builds and at the request as the server received it.
    const QString key = "pk1a2b%2Bc3d4%2Fe5f6%3D%3DQuillon2012";
    auto map = venueMap(m_clock, server.tileUrl(), {}, 10000, key);
    QCOMPARE(map->tileUrl({14, 8515, 5470}).toString(QUrl::FullyEncoded),
             QString("http://127.0.0.1:%1/tiles/14/8515/5470.png?key=%2").arg(server.port()).arg(key));
    QTRY_VERIFY_WITH_TIMEOUT(!server.requests().isEmpty(), kWaitMs);
    QVERIFY2(server.requests().first().target.endsWith("?key=" + key),
             qPrintable(server.requests().first().target));
}

void TilesTest::notices_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<int>("notice");
    QTest::addColumn<QString>("text");
    QTest::newRow("answering") << "tiles" << int(Notice::None) << "";
    // Both 401 and 403 must give the text about the access key. The other failures, including an
    // answer of 200 without a picture, share the text about a service that cannot be reached.
    QTest::newRow("refusing with 403")
        << "403" << int(Notice::Error) << "The map service refused the access key";
    QTest::newRow("refusing with 401")
        << "401" << int(Notice::Error) << "The map service refused the access key";
    QTest::newRow("answering no picture")
        << "200" << int(Notice::Error) << "The map service cannot be reached";
    QTest::newRow("never answering") << "silent" << int(Notice::Error) << "The map service cannot be reached";
    QTest::newRow("nobody listening")
        << "closed" << int(Notice::Error) << "The map service cannot be reached";
}

void TilesTest::notices() {
    QFETCH(QString, service);
    QFETCH(int, notice);
    QFETCH(QString, text);
    const auto mode = service == "tiles"    ? TileTestServer::Mode::Tiles
                      : service == "silent" ? TileTestServer::Mode::Silent
                                            : TileTestServer::Mode::Refuse;
    TileTestServer server(mode);
    // For rows named by a status, the name is the number to send. The other names convert to 0,
    // which does not matter: they use another mode or an address this server does not listen on.
    server.setRefusalStatus(service.toInt());
    QString url = server.tileUrl();
    if (service == "closed") {
        // Port 0 lets the system pick a free port. The listener is gone at the end of the block,
        // so the address then leads to a port where nothing answers.
        QTcpServer free;
        free.listen(QHostAddress::LocalHost, 0);
        url = QString("http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png?key={key}").arg(free.serverPort());
    }
    // A limit of 300 lets the row that gets no answer reach its error well within the wait.
    auto map = venueMap(m_clock, url, {}, 300);
    // The spy starts after the map has its first notice, so the one change counted below is the
    // step from loading to the final state.
    QSignalSpy changed(map.get(), &MapView::noticeChanged);
    QCOMPARE(map->notice(), Notice::Loading);
    QCOMPARE(map->noticeText(), QString("Loading map…"));
    // Kept because the notice has an empty rectangle once it is gone; the drawing is then checked
    // at the place where it used to be.
    const QRectF loading = map->noticeRect();
    QVERIFY(map->boundingRect().contains(loading));
    QVERIFY(noticeDrawn(render(*map), loading));
    QTRY_COMPARE_WITH_TIMEOUT(int(map->notice()), notice, kWaitMs);
    QCOMPARE(map->noticeText(), text);
    QCOMPARE(changed.count(), 1);
    // The notice is drawn where it stands, over no tile; gone, it leaves the tiles be.
    QCOMPARE(map->noticeRect().isEmpty(), notice == int(Notice::None));
    QCOMPARE(noticeDrawn(render(*map), notice == int(Notice::None) ? loading : map->noticeRect()),
             notice != int(Notice::None));
    // The loading notice may go before the last tile is in, so the tiles get a wait of their own.
    if (notice == int(Notice::None))
        QTRY_COMPARE_WITH_TIMEOUT(map->tilesShown(), map->tilesInView(), kWaitMs);
    else
        QCOMPARE(map->tilesShown(), 0);
}

void TilesTest::drawsTheAttribution() {
    TileTestServer server(TileTestServer::Mode::Silent);
    auto map = venueMap(m_clock, server.tileUrl());
    const QRectF attribution = map->attributionRect();
    QVERIFY(!attribution.isEmpty());
    QVERIFY(map->boundingRect().contains(attribution));
    // The attribution sits flush in the lower right corner of the 480 by 698 map.
    QCOMPARE(attribution.bottomRight(), QPointF(480, 698));
    // Some of its pixels are text, darker than the land around it.
    const QImage drawn = render(*map);
    // The server is silent, so no tile lies under the text and dark pixels cannot come from a
    // picture. More than 20 of them are asked for, so a few stray ones do not pass as text.
    int dark = 0;
    for (int y = int(attribution.top()); y < int(attribution.bottom()); ++y)
        for (int x = int(attribution.left()); x < int(attribution.right()); ++x)
            dark += QColor(drawn.pixel(x, y)).lightness() < 120;
    QVERIFY(dark > 20);
}

// Tiles refused by a port where nothing listens leave the view while their refusal is still on
// its way: each is let go without a second end, which the network layer would warn about.
void TilesTest::refusedTilesThatLeaveTheViewGoQuietly() {
    QTest::failOnWarning(QRegularExpression("."));
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    // Closing the listener frees the port but keeps its number, so connections to it are refused.
    probe.close();
    auto map = venueMap(m_clock, QString("http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png?key={key}").arg(port));
    // The centre jumps between two latitudes 0.05 degrees apart, which at level 14 is at least 582
    // px, more than two tiles. The 2 ms between jumps let requests start, so that some can leave
    // the view while their refusal is still coming.
    for (int i = 0; i < 40; ++i) {
        QTest::qWait(2);
        map->setCentre(kVenue.latitude + (i % 2 ? 0.05 : 0), kVenue.longitude);
    }
    // Despite the jumps, the refusals of tiles that stay wanted must still bring up the error.
    QTRY_COMPARE_WITH_TIMEOUT(int(map->notice()), int(Notice::Error), kWaitMs);
}

QTEST_MAIN(TilesTest)
#include "test_mapview_tiles.moc"
