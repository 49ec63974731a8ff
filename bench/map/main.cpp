// How the street map performs at 480 x 800, offscreen, around the app's venue, against the tile
// service of quillon-server on the loopback:
//  (a) with every tile cached, a one-finger pan across the map, each frame handled and rendered
//      whole, against rendering the same screen without the map in the same run (the floor), and
//      against the least any frame of a map over the whole view costs: the view's pixels copied
//      from one opaque picture;
//  (b) from creating the view with an empty cache to every tile in view drawn, against fetching
//      the same tiles with plain concurrent requests in the same run.
// Each is measured in several trials, interleaved with its baselines; the middle trial is
// reported, with the ratios of all.
//
// usage: bench-map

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
    std::vector<double> empty;
    std::vector<double> copies;
    double tailRatio() const { return percentile(frames, 0.99) / percentile(empty, 0.5); }
    double tailOverCopy() const { return percentile(frames, 0.99) / percentile(copies, 0.5); }
};

// Pans the whole path once, stopping every few frames until every tile in view and in the ring
// is in, so that the measured pass finds them all in memory.
bool warmPan(BenchScene& screen) {
    mapview::MapView& map = *screen.map();
    map.touchBegin(0, kPanStart);
    for (int i = 1; i <= kPanFrames; ++i) {
        map.touchMove(0, kPanStart + kPanStep * i);
        if (i % 10 == 0 && !runUntil([&] { return allTilesIn(map); }))
            return false;
    }
    map.touchEnd(0, kPanStart + kPanStep * kPanFrames);
    return true;
}

PanTrial panTrial(BenchScene& screen) {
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

    // (a) panning with every tile cached
    QTemporaryDir panCache;
    BenchScene screen;
    screen.addMap(kKey, configFor(server.port(), panCache.path(), nullptr));
    if (!runUntil([&] { return allTilesIn(*screen.map()); }) || !warmPan(screen)) {
        std::fprintf(stderr, "the tile server did not answer\n");
        return 1;
    }
    std::vector<PanTrial> pans;
    pans.reserve(kPanTrials);
    for (int i = 0; i < kPanTrials; ++i)
        pans.push_back(panTrial(screen));
    std::sort(pans.begin(), pans.end(),
              [](const PanTrial& a, const PanTrial& b) { return a.tailRatio() < b.tailRatio(); });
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
    std::printf("  empty-screen frame (the floor): median %8.1f\n", floor);
    std::printf("  panning frame:                  median %8.1f  (%.2f x floor)\n",
                percentile(pan.frames, 0.5), percentile(pan.frames, 0.5) / floor);
    std::printf("                                  p99    %8.1f  (%.2f x floor)\n",
                percentile(pan.frames, 0.99), pan.tailRatio());
    std::printf("  plain copy of the view's pixels: median %8.1f  (%.2f x floor; p99 pan = %.2f x this)\n",
                percentile(pan.copies, 0.5), percentile(pan.copies, 0.5) / floor, pan.tailOverCopy());
    std::printf("  p99 / floor of the %d trials:  ", kPanTrials);
    for (const PanTrial& t : pans)
        std::printf(" %.2f", t.tailRatio());
    std::printf(" (the middle one is shown above)\n");
    std::printf("(b) first view, empty cache, %d tiles in view, in milliseconds\n", int(urls.size()));
    std::printf("  plain concurrent requests:      %8.2f\n", plainMs);
    std::printf("  view created to all drawn:      %8.2f  (%.2f x plain)\n", viewMs, viewMs / plainMs);
    std::printf("  view / plain of the %d trials: ", kLoadTrials);
    for (const auto& [v, p] : loads)
        std::printf(" %.2f", v / p);
    std::printf(" (the middle one is shown above)\n");
    const bool panOk = pan.tailRatio() <= 2;
    const bool loadOk = viewMs / plainMs <= 2;
    std::printf("targets: p99 pan frame <= 2 x floor: %s; first view <= 2 x plain fetch: %s\n",
                panOk ? "met" : "MISSED", loadOk ? "met" : "MISSED");
    return 0;
}
