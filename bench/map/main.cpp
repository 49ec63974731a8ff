// How the street map performs at 480 x 800, offscreen, around the app's venue, against the tile
// service of quillon-server on the loopback:
//  (a) with every tile cached, a one-finger pan across the map, each frame handled and rendered
//      whole, against a bare tile pan in the same run (BarePan: the same tiles, pre-decoded, in a
//      plain scene whose window of the map's size moves by the same steps): with the 17 markers,
//      with the venue's balloon open, and with the notice shown (a map whose service lost a tile
//      that stays in view). Beside them, the screen without the map and the view's pixels copied
//      from one opaque picture;
//  (b) from creating the view with an empty cache to every tile in view drawn, against fetching
//      the same tiles with plain concurrent requests in the same run.
// Each is measured in several trials, interleaved with its baselines; the middle trial is
// reported, with the ratios of all.
//
// usage: bench-map

#include "BarePan.h"
#include "BenchScene.h"
#include "FrameTiming.h"
#include "ServerProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPanTrials = 5;
constexpr int kLoadTrials = 15;
const QString kKey = QStringLiteral("bench-key");
constexpr int kPanFrames = 240;
constexpr double kHeaderHeight = 102;
// The map's pan frames, median and p99, against the bare pan's.
constexpr double kBareTarget = 1.2;
const QPointF kPanStart(420, 560);
const QPointF kPanStep(-1.5, -2);

// Handles events until the condition holds; false after 10 s without it.
template <typename F> bool runUntil(F&& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool allTilesIn(const mapview::MapView& map) {
    return map.tilesShown() == map.tilesInView() && map.tilesRequested().empty();
}

struct PanTrial {
    std::vector<double> frames;
    std::vector<double> bare;
    std::vector<double> bareMarked;
    std::vector<double> empty;
    std::vector<double> copies;
    double tailOverBare() const { return percentile(frames, 0.99) / percentile(bare, 0.99); }
    double medianOverBare() const { return percentile(frames, 0.5) / percentile(bare, 0.5); }
    double tailOverMarked() const { return percentile(frames, 0.99) / percentile(bareMarked, 0.99); }
    double medianOverMarked() const { return percentile(frames, 0.5) / percentile(bareMarked, 0.5); }
    double tailRatio() const { return percentile(frames, 0.99) / percentile(empty, 0.5); }
    double tailOverCopy() const { return percentile(frames, 0.99) / percentile(copies, 0.5); }
    bool meetsTarget() const { return tailOverBare() <= kBareTarget && medianOverBare() <= kBareTarget; }
};

// Pans the whole path once, stopping every few frames until the map has settled (every tile in
// view and in the ring in, or given up on), so that the measured pass finds them in memory.
template <typename Settled> bool warmPan(BenchScene& screen, Settled&& settled) {
    mapview::MapView& map = *screen.map();
    map.touchBegin(0, kPanStart);
    for (int i = 1; i <= kPanFrames; ++i) {
        map.touchMove(0, kPanStart + kPanStep * i);
        if (i % 10 == 0 && !runUntil([&] { return settled(map); }))
            return false;
    }
    map.touchEnd(0, kPanStart + kPanStep * kPanFrames);
    return true;
}

// The bare pan, and the bare pan with the markers' pictures laid on its tiles.
struct BarePans {
    BarePan tiles;
    BarePan marked;
};

// The map's pan, then the bare pan by the same steps, then the two floors, one after the other.
PanTrial panTrial(BenchScene& screen, BarePans& bare) {
    PanTrial t;
    mapview::MapView& map = *screen.map();
    map.setCentre(BenchScene::venue().latitude, BenchScene::venue().longitude);
    QCoreApplication::processEvents();
    map.touchBegin(0, kPanStart);
    for (int i = 1; i <= kPanFrames; ++i) {
        t.frames.push_back(micros([&] {
            map.touchMove(0, kPanStart + kPanStep * i);
            QCoreApplication::processEvents();
            screen.render();
        }));
    }
    map.touchEnd(0, kPanStart + kPanStep * kPanFrames);
    QImage bareFrame(screen.frame().size(), screen.frame().format());
    for (int i = 1; i <= kPanFrames; ++i)
        t.bare.push_back(micros([&] {
            QCoreApplication::processEvents();
            // The finger drags the map's content: its window onto the world moves the other way.
            bare.tiles.render(bareFrame, -kPanStep * i, kHeaderHeight);
        }));
    for (int i = 1; i <= kPanFrames; ++i)
        t.bareMarked.push_back(micros([&] {
            QCoreApplication::processEvents();
            bare.marked.render(bareFrame, -kPanStep * i, kHeaderHeight);
        }));
    for (int i = 0; i < kPanFrames; ++i)
        t.copies.push_back(micros([&] {
            QCoreApplication::processEvents();
            screen.renderPlainCopy();
        }));
    map.hide();
    for (int i = 0; i < kPanFrames; ++i)
        t.empty.push_back(micros([&] {
            QCoreApplication::processEvents();
            screen.render();
        }));
    map.show();
    return t;
}

// The trials of one case, sorted by how far the map's p99 frame stands above the bare pan's.
std::vector<PanTrial> panTrials(BenchScene& screen, BarePans& bare) {
    std::vector<PanTrial> pans;
    pans.reserve(kPanTrials);
    for (int i = 0; i < kPanTrials; ++i)
        pans.push_back(panTrial(screen, bare));
    std::sort(pans.begin(), pans.end(),
              [](const PanTrial& a, const PanTrial& b) { return a.tailOverBare() < b.tailOverBare(); });
    return pans;
}

// The map's window onto the world at the start of the pan, and the part of the world the whole
// pan shows.
QRectF firstWindow() {
    return {mapview::toWorldPixel(BenchScene::venue(), 14) - QPointF(240, 349), QSizeF(480, 698)};
}

QRectF panPath() {
    const QRectF first = firstWindow();
    return first | first.translated(-kPanStep * kPanFrames);
}

// A manager that makes the requests for one address fail at once (a refused connection), as a
// tile service that has lost one tile.
class OneTileLost : public QNetworkAccessManager {
public:
    QUrl lost;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
        if (request.url() != lost)
            return QNetworkAccessManager::createRequest(op, request, data);
        QNetworkRequest refused(request);
        refused.setUrl(QUrl(QStringLiteral("http://127.0.0.1:1/")));
        return QNetworkAccessManager::createRequest(op, refused, data);
    }
};

// Every tile of the pan's path, fetched and decoded before the bare pan is timed.
std::vector<BarePan::Tile> tilesOfPath(const mapview::MapView& map) {
    QNetworkAccessManager network;
    std::vector<BarePan::Tile> tiles;
    const std::vector<mapview::TileSlot> covering = mapview::tilesCovering(panPath(), 14, 0);
    int left = int(covering.size());
    tiles.resize(covering.size());
    for (std::size_t i = 0; i < covering.size(); ++i) {
        tiles[i].worldOrigin = covering[i].origin;
        QNetworkReply* reply = network.get(QNetworkRequest(map.tileUrl(covering[i].tile)));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &left, &tile = tiles[i]] {
            tile.picture = QImage::fromData(reply->readAll()).convertToFormat(QImage::Format_RGB32);
            reply->deleteLater();
            --left;
        });
    }
    runUntil([&] { return left == 0; });
    return tiles;
}

void printPanCase(const char* name, const std::vector<PanTrial>& pans) {
    const PanTrial& pan = pans[kPanTrials / 2];
    const double bareMedian = percentile(pan.bare, 0.5);
    const double bareTail = percentile(pan.bare, 0.99);
    std::printf("  %s\n", name);
    std::printf("    bare tile pan:    median %8.1f  p99 %8.1f\n", bareMedian, bareTail);
    std::printf("    bare, markers on the tiles: median %8.1f  p99 %8.1f\n", percentile(pan.bareMarked, 0.5),
                percentile(pan.bareMarked, 0.99));
    std::printf("    map's pan:        median %8.1f  p99 %8.1f  (%.2f x and %.2f x the bare pan; %.2f x and "
                "%.2f x the bare pan with markers)\n",
                percentile(pan.frames, 0.5), percentile(pan.frames, 0.99), pan.medianOverBare(),
                pan.tailOverBare(), pan.medianOverMarked(), pan.tailOverMarked());
    std::printf("    median, p99 / bare of the %d trials: ", kPanTrials);
    for (const PanTrial& t : pans)
        std::printf(" %.2f,%.2f", t.medianOverBare(), t.tailOverBare());
    std::printf(" (the middle one is shown above)\n");
}

mapview::MapConfig configFor(quint16 port, const QString& cacheFolder, QNetworkAccessManager* network) {
    mapview::MapConfig config;
    config.tileUrl = QString("http://127.0.0.1:%1/tiles/{z}/{x}/{y}.png?key={key}").arg(port);
    config.attribution = "Map tiles: the loopback tile service";
    config.cacheFolder = cacheFolder;
    config.network = network;
    return config;
}

// Milliseconds from creating the view on an empty cache to a frame with every tile in view;
// the urls of those tiles are handed back for the baseline.
double firstView(quint16 port, QList<QUrl>& tilesInView) {
    QTemporaryDir cache;
    QNetworkAccessManager network;
    BenchScene screen;
    QElapsedTimer t;
    t.start();
    mapview::MapView& map = screen.addMap(kKey, configFor(port, cache.path(), &network));
    if (!runUntil([&] { return map.tilesShown() == map.tilesInView(); }))
        return -1;
    screen.render();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // The ring follows; the server is left idle for the baseline that comes next.
    runUntil([&] { return map.tilesRequested().empty(); });
    const QRectF view(mapview::toWorldPixel(BenchScene::venue(), 14) - QPointF(240, 349), QSizeF(480, 698));
    tilesInView.clear();
    for (const mapview::TileSlot& slot : mapview::tilesCovering(view, 14, 0))
        tilesInView << map.tileUrl(slot.tile);
    return ms;
}

// Milliseconds to fetch the urls with all requests sent at once and no cache.
double plainFetch(const QList<QUrl>& urls) {
    QNetworkAccessManager network;
    int left = int(urls.size());
    QElapsedTimer t;
    t.start();
    for (const QUrl& url : urls) {
        QNetworkReply* reply = network.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &left] {
            reply->readAll();
            reply->deleteLater();
            --left;
        });
    }
    if (!runUntil([&] { return left == 0; }))
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!BenchScene::readVenueTable()) {
        std::fprintf(stderr, "the venue table %s could not be read\n", QUILLON_VENUE_FILE);
        return 1;
    }
    const ServerProcess server({"--tiles", "--map-key", kKey}, ServerProcess::Log::Discarded);
    if (server.port() == 0) {
        std::fprintf(stderr, "the tile service did not start\n");
        return 1;
    }

    // (a) panning with every tile cached: the map with its markers, then with a balloon open,
    // and a map whose service has lost one tile of the path, so that it says so.
    QTemporaryDir panCache;
    BenchScene screen;
    screen.addMap(kKey, configFor(server.port(), panCache.path(), nullptr));
    if (!runUntil([&] { return allTilesIn(*screen.map()); }) || !warmPan(screen, allTilesIn)) {
        std::fprintf(stderr, "the tile server did not answer\n");
        return 1;
    }
    const std::vector<BarePan::Tile> tiles = tilesOfPath(*screen.map());
    if (std::any_of(tiles.begin(), tiles.end(), [](const BarePan::Tile& t) { return t.picture.isNull(); })) {
        std::fprintf(stderr, "the tiles of the bare pan could not be fetched\n");
        return 1;
    }
    BarePans bare{{tiles, firstWindow().topLeft(), firstWindow().size()},
                  {tiles, firstWindow().topLeft(), firstWindow().size()}};
    bare.marked.addMarkers(BenchScene::markerPictures(14));
    const std::vector<PanTrial> pans = panTrials(screen, bare);

    mapview::MapView& map = *screen.map();
    const QPointF venuePin = map.markerRect(0).center();
    map.touchBegin(0, venuePin);
    map.touchEnd(0, venuePin);
    if (!map.balloon() || !runUntil([&] { return !map.isGliding(); })) {
        std::fprintf(stderr, "the venue's balloon did not open\n");
        return 1;
    }
    const std::vector<PanTrial> balloonPans = panTrials(screen, bare);
    const bool balloonStayed = map.balloon().has_value();

    // A tile in view from the first frame of the pan to the last.
    const QPointF alwaysInView = firstWindow().topLeft() + QPointF(420, 589);
    QTemporaryDir noticeCache;
    OneTileLost lossy;
    BenchScene noticeScreen;
    mapview::MapView& noticeMap =
        noticeScreen.addMap(kKey, configFor(server.port(), noticeCache.path(), &lossy));
    lossy.lost = noticeMap.tileUrl(mapview::tileAt(alwaysInView, 14));
    const auto settled = [](const mapview::MapView& m) {
        return m.tilesRequested().empty() && m.tilesShown() >= m.tilesInView() - 1;
    };
    if (!runUntil([&] { return settled(noticeMap); }) || !warmPan(noticeScreen, settled) ||
        !runUntil([&] { return noticeMap.notice() == mapview::Notice::Unavailable; })) {
        std::fprintf(stderr, "the map that lost a tile did not say so\n");
        return 1;
    }
    const std::vector<PanTrial> noticePans = panTrials(noticeScreen, bare);
    const bool noticeStayed = noticeMap.notice() == mapview::Notice::Unavailable;

    const PanTrial& pan = pans[kPanTrials / 2];
    const double floor = percentile(pan.empty, 0.5);

    // (b) the first view on an empty cache; one unmeasured round first, so that the server has
    // drawn every tile once before either side is timed.
    QList<QUrl> urls;
    firstView(server.port(), urls);
    plainFetch(urls);
    std::vector<std::pair<double, double>> loads;
    for (int i = 0; i < kLoadTrials; ++i) {
        const double view = firstView(server.port(), urls);
        const double plain = plainFetch(urls);
        if (view < 0 || plain < 0) {
            std::fprintf(stderr, "the tile server did not answer\n");
            return 1;
        }
        loads.emplace_back(view, plain);
    }
    std::sort(loads.begin(), loads.end(),
              [](const auto& a, const auto& b) { return a.first / a.second < b.first / b.second; });
    const auto [viewMs, plainMs] = loads[kLoadTrials / 2];

    std::printf(
        "street map at 480 x 800, map 480 x 698 (offscreen), around the venue, loopback tile service\n");
    std::printf("(a) panning, every tile cached, %d frames, in microseconds\n", kPanFrames);
    printPanCase("with the 17 markers", pans);
    printPanCase(balloonStayed ? "with the venue's balloon open"
                               : "with the venue's balloon (CLOSED on the way)",
                 balloonPans);
    printPanCase(noticeStayed ? "with the notice shown (one tile lost)"
                              : "with the notice (GONE on the way; one tile lost)",
                 noticePans);
    std::printf("  empty-screen frame:              median %8.1f\n", floor);
    std::printf("  plain copy of the view's pixels: median %8.1f  (%.2f x empty; p99 pan = %.2f x this)\n",
                percentile(pan.copies, 0.5), percentile(pan.copies, 0.5) / floor, pan.tailOverCopy());
    std::printf("  map's p99 / empty-screen median: %.2f\n", pan.tailRatio());
    std::printf("(b) first view, empty cache, %d tiles in view, in milliseconds\n", int(urls.size()));
    std::printf("  plain concurrent requests:      %8.2f\n", plainMs);
    std::printf("  view created to all drawn:      %8.2f  (%.2f x plain)\n", viewMs, viewMs / plainMs);
    std::printf("  view / plain of the %d trials: ", kLoadTrials);
    for (const auto& [v, p] : loads)
        std::printf(" %.2f", v / p);
    std::printf(" (the middle one is shown above)\n");
    const bool panOk = pans[kPanTrials / 2].meetsTarget() && balloonPans[kPanTrials / 2].meetsTarget() &&
                       noticePans[kPanTrials / 2].meetsTarget();
    const bool loadOk = viewMs / plainMs <= 2;
    std::printf("targets: median and p99 pan frame <= %.1f x the bare pan's, in every case: %s; "
                "first view <= 2 x plain fetch: %s\n",
                kBareTarget, panOk ? "met" : "MISSED", loadOk ? "met" : "MISSED");
    return 0;
}
