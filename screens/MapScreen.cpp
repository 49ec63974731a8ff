#include "MapScreen.h"

#include "MapListButton.h"
#include "ScreenContext.h"
#include "VenueTable.h"
#include "display/StreetMap.h"

using platform::Element;

namespace {

const platform::LayoutNeeds kLayout{QStringLiteral("liveMap")};
// The two marker symbols.
const platform::LayoutNeeds kEventMarker{QStringLiteral("EventMarker"), true};
const platform::LayoutNeeds kFoodMarker{QStringLiteral("FoodMarker"), true};

const QString kMapName = QStringLiteral("myMap");
constexpr double kMapTop = 102;
constexpr int kVenueZoom = 14;
constexpr int kPlaceZoom = 16;
// The List button, in the map's bottom left corner, clear of the notice at its top and of the
// attribution.
constexpr double kListButtonLeft = 10;
constexpr double kListButtonAboveBottom = 58;

QString infoText(const QString& title, const char* address) {
    return QStringLiteral("<b>") + title + QStringLiteral("</b>\n\n") + QString::fromUtf8(address);
}

} // namespace

const platform::LayoutNeeds& MapScreen::needs() const {
    return kLayout;
}

std::vector<const platform::LayoutNeeds*> MapScreen::symbols() const {
    return {&kEventMarker, &kFoodMarker, &mapListButtonNeeds()};
}

void MapScreen::describe(QJsonObject& state, bool onShow) const {
    // A map left for another screen (an extra opened over it) is gone, though its deletion waits.
    state[QStringLiteral("map")] = onShow && m_map ? QJsonValue(m_map->describe()) : QJsonValue();
}

void MapScreen::enter() {
    m_map = m_context.newStreetMap();
    initMapScreen();
    showPlace(m_context.takePlaceOnMap());
}

void MapScreen::showPlace(const MapPlace* place) {
    if (!place)
        return;
    m_map->setCenter(place->latitude, place->longitude);
    m_map->setZoomLevel(kPlaceZoom);
    // The markers are the venue's, then the restaurants' in the table's order.
    const int marker = place == &venue() ? 0 : 1 + static_cast<int>(place - restaurants().data());
    m_map->openBalloon(marker);
}

void MapScreen::initMapScreen() {
    m_map->setSize(m_context.width(), m_context.height() - kMapTop);
    m_map->setCenter(venue().latitude, venue().longitude);
    m_map->setZoomLevel(kVenueZoom);
    m_map->setName(kMapName);
    m_map->setY(kMapTop);
    buildMarkers();
    m_context.showStreetMap(m_map);
    // The List button stands on the map, which would otherwise take its touches as gestures.
    Element* list = m_context.buildSymbol(mapListButtonNeeds());
    list->setName(QStringLiteral("mapListButton"));
    list->setPos(kListButtonLeft, m_context.height() - kMapTop - kListButtonAboveBottom);
    m_map->addChild(list);
    listenToListButton(m_context, *list);
}

void MapScreen::relayout(QSizeF) {
    if (!m_map)
        return;
    m_map->setSize(m_context.width(), m_context.height() - kMapTop);
    if (Element* list = m_map->find(QStringLiteral("mapListButton")))
        list->setY(m_context.height() - kMapTop - kListButtonAboveBottom);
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
    m_context.returnFromExtra();
}
