#include "MapScreen.h"

#include "ScreenContext.h"
#include "Services.h"
#include "VenueTable.h"
#include "display/Layouts.h"
#include "display/Stage.h"
#include "display/StreetMap.h"
#include "system/NetworkInfo.h"

namespace {

const QString kMapName = QStringLiteral("myMap");
constexpr double kMapTop = 102;
constexpr int kVenueZoom = 14;

QString infoText(const QString& title, const char* address) {
    return QStringLiteral("<b>") + title + QStringLiteral("</b>\n\n") + QString::fromUtf8(address);
}

} // namespace

const platform::LayoutNeeds MapScreen::kNeeds{QStringLiteral("liveMap"), false, {}};
const platform::LayoutNeeds MapScreen::kEventMarker{QStringLiteral("EventMarker"), true, {}};
const platform::LayoutNeeds MapScreen::kFoodMarker{QStringLiteral("FoodMarker"), true, {}};

void MapScreen::enter() {
    platform::Services& services = m_context.services();
    const platform::StreetMap::Service service{services.settings.mapTileUrl,
                                               services.settings.mapAttribution,
                                               services.folders.cacheDir().isEmpty()
                                                   ? QString()
                                                   : services.folders.cacheDir() + QStringLiteral("/tiles"),
                                               services.settings.networkTimeoutMs,
                                               services.network.offline(),
                                               services.stage.pixelRatio()};
    m_map = new platform::StreetMap(services.settings.mapAccessKey, service, services.clock, services.stage,
                                    services.activity, services.look);
    m_map->onProblem(services.log);
    initMapScreen();
}

void MapScreen::initMapScreen() {
    platform::Stage& stage = m_context.services().stage;
    stage.setInputMode(platform::Stage::InputMode::Gestures);
    m_map->setSize(m_context.width(), m_context.height() - kMapTop);
    m_map->setCenter(venue().latitude, venue().longitude);
    m_map->setZoomLevel(kVenueZoom);
    m_map->setName(kMapName);
    m_map->setY(kMapTop);
    buildMarkers();
    stage.root().addChild(m_map);
}

void MapScreen::relayout(QSizeF) {
    if (m_map)
        m_map->setSize(m_context.width(), m_context.height() - kMapTop);
}

void MapScreen::buildMarkers() {
    const platform::Layouts& layouts = m_context.services().layouts;
    m_map->addMarker(venue().latitude, venue().longitude,
                     layouts.create(kEventMarker.layout, m_context.width()), 48, 48,
                     infoText(QString::fromUtf8(venue().title), venue().subtitle));
    // The venue is what the map is about: its pin stands above the restaurants' near it.
    m_map->keepMarkerOnTop(0);
    for (const MapPlace& place : restaurants())
        m_map->addMarker(place.latitude, place.longitude,
                         layouts.create(kFoodMarker.layout, m_context.width()), 30, 31,
                         infoText(QString::fromUtf8(place.title), place.subtitle));
}

void MapScreen::exitMapScreen() {
    platform::Stage& stage = m_context.services().stage;
    // The map lives on the root, not in the screen's layout, so it would stay over the next screen.
    if (platform::Element* map = stage.root().child(kMapName))
        stage.root().removeChild(map);
    m_map = nullptr;
    stage.setInputMode(platform::Stage::InputMode::TouchPoints);
    m_context.showScreen(QStringLiteral("main"));
}
