#pragma once

#include "MapView.h"
#include "TestMapClock.h"
#include "ViewGeometry.h"

#include <QImage>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

class TileTestServer;

// What the tile tests share: a 480 × 698 map centred on the venue at level 14, fetching from a
// tile address, and ways to look at what it drew and asked for.
namespace mapfixture {

constexpr int kWaitMs = 10000;

std::unique_ptr<mapview::MapView> venueMap(TestMapClock& clock, const QString& tileUrl,
                                           const QString& cacheFolder = {}, int timeoutMs = 10000,
                                           const QString& key = QStringLiteral("key"));
// The view as the scene draws it.
QImage render(mapview::MapView& map);
// "/tiles/z/x/y.png" of each tile.
QSet<QString> tilePaths(const std::vector<mapview::TileSlot>& covering);
// The tiles of the venue map's view, with `ring` tiles around it.
QSet<QString> venueViewPaths(int ring = 0);
QSet<QString> requestedPaths(const TileTestServer& server);
// Waits (in real time, for the network) until the map has nothing on its way.
bool waitUntilIdle(const mapview::MapView& map);

} // namespace mapfixture
