#include "MapScreen.h"

#include "ScreenContext.h"
#include "VenueTable.h"
#include "display/StreetMap.h"

namespace {

const platform::LayoutNeeds kLayout{QStringLiteral("liveMap")};
// The two marker symbols.
const platform::LayoutNeeds kEventMarker{QStringLiteral("EventMarker"), true};
const platform::LayoutNeeds kFoodMarker{QStringLiteral("FoodMarker"), true};

const QString kMapName = QStringLiteral("myMap");
constexpr double kMapTop = 102;
constexpr int kVenueZoom = 14;

QString infoText(const QString& title, const char* address) {
    return QStringLiteral("<b>") + title + QStringLiteral("</b>\n\n") + QString::fromUtf8(address);
}

} // namespace

const platform::LayoutNeeds& MapScreen::needs() const {
    return kLayout;
}

std::vector<const platform::LayoutNeeds*> MapScreen::symbols() const {
    return {&kEventMarker, &kFoodMarker};
}

void MapScreen::describe(QJsonObject& state, bool) const {
    state[QStringLiteral("map")] = m_map ? QJsonValue(m_map->describe()) : QJsonValue();
}

void MapScreen::enter() {
    m_map = m_context.newStreetMap();
    initMapScreen();
}

void MapScreen::initMapScreen() {
    m_map->setSize(m_context.width(), m_context.height() - kMapTop);
    m_map->setCenter(venue().latitude, venue().longitude);
    m_map->setZoomLevel(kVenueZoom);
    m_map->setName(kMapName);
    m_map->setY(kMapTop);
    buildMarkers();
    m_context.showStreetMap(m_map);
}

void MapScreen::relayout(QSizeF) {
    if (m_map)
        m_map->setSize(m_context.width(), m_context.height() - kMapTop);
}

void MapScreen::buildMarkers() {
    m_map->addMarker(venue().latitude, venue().longitude, m_context.buildSymbol(kEventMarker), 48, 48,
                     infoText(QString::fromUtf8(venue().title), venue().subtitle));
    // The venue is what the map is about: its pin stands above the restaurants' near it.
    m_map->keepMarkerOnTop(0);
    for (const MapPlace& place : restaurants())
        m_map->addMarker(place.latitude, place.longitude, m_context.buildSymbol(kFoodMarker), 30, 31,
                         infoText(QString::fromUtf8(place.title), place.subtitle));
}

void MapScreen::exitMapScreen() {
    // The map lives above the screen, not in the screen's layout, so it would stay over the next
    // screen.
    m_context.dropStreetMap(m_map);
    m_map = nullptr;
    m_context.showScreen(ScreenId::Main);
}
