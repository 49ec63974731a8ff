/*
 * Draws the places of m_places as rows at a fixed pitch in a scrolling list and opens the tapped
 * one on a map. The position in m_places runs through it all: it gives the row its name, its
 * index, its number and its y, and leads a tap back to its place. The list is worked out once,
 * when the screen object is made, and each showing or new size only builds the rows again.
 * m_returnY carries the list's y across a visit to a map.
 */
#include "RestaurantsScreen.h"

#include "RowIndex.h"
#include "ScreenContext.h"
#include "display/Picture.h"
#include "display/TextField.h"

#include <QJsonArray>
#include <utility>

using platform::Element;
using platform::InputKind;
using platform::Needed;
using platform::Picture;
using platform::TextField;
using platform::TouchEvent;

namespace {

struct RestaurantsLayout : platform::LayoutNeeds {
    RestaurantsLayout()
        : LayoutNeeds{QStringLiteral("restaurants")} {}
    Needed<Element> list{*this, "restaurantList_mc"};
};
const RestaurantsLayout kLayout;

struct RowLayout : platform::LayoutNeeds {
    RowLayout()
        : LayoutNeeds{QStringLiteral("restaurantRow"), true} {}
    Needed<Picture> down{*this, "down"};
    Needed<Picture> number{*this, "placeNumber"};
    Needed<Picture> venuePin{*this, "venuePin"};
    Needed<TextField> numberText{*this, "placeNumber_txt"};
    Needed<TextField> name{*this, "placeName_txt"};
    Needed<TextField> address{*this, "placeAddress_txt"};
    Needed<TextField> distance{*this, "placeDistance_txt"};
};
const RowLayout kRow;

const QString kScrollHandlers = QStringLiteral("restaurantList");
constexpr double kRowPitch = 80;

} // namespace

const platform::LayoutNeeds& RestaurantsScreen::needs() const {
    return kLayout;
}

std::vector<const platform::LayoutNeeds*> RestaurantsScreen::symbols() const {
    return {&kRow};
}

void RestaurantsScreen::describe(QJsonObject& state, bool onShow) const {
    if (!onShow) {
        state[QStringLiteral("restaurants")] = QJsonValue();
        return;
    }
    QJsonArray places;
    for (const PlaceRow& row : m_places)
        places.append(QJsonObject{{"name", QString::fromUtf8(row.place->title)}, {"distance", row.metres}});
    state[QStringLiteral("restaurants")] = places;
}

void RestaurantsScreen::enter() {
    Element& list = m_context.element(kLayout.list);
    m_context.scroll(list, ScrollRow::Restaurants, kScrollHandlers);
    displayPlaces();
    // Back from the map of a place: the list where it was.
    if (const std::optional<double> y = std::exchange(m_returnY, std::nullopt))
        list.setY(*y);
    m_context.clearFocus();
}

// Used on entry and after a change of size. The content's length follows from the count alone: 13
// places give 13 * 80 = 1040.
void RestaurantsScreen::displayPlaces() {
    const auto count = static_cast<std::size_t>(m_places.size());
    m_rows.fill(m_context.element(kLayout.list), count, m_context.height(),
                [this](std::size_t position) { return buildRow(position); });
    m_context.setScrollBounds(ScrollRow::Restaurants, {count, 0, m_context.width(), m_context.height(),
                                                       kRowPitch * static_cast<double>(count)});
}

Element* RestaurantsScreen::buildRow(std::size_t position) {
    const PlaceRow& place = m_places[static_cast<qsizetype>(position)];
    Element* row = m_context.buildSymbol(kRow);
    row->setName(QStringLiteral("place") + QString::number(position));
    setRowIndex(*row, position);
    // The venue's row shows its pin; a restaurant's its number on the static map.
    kRow.number.in(*row).setShown(!place.isVenue);
    kRow.venuePin.in(*row).setShown(place.isVenue);
    // restaurantList puts the venue at position 0, so the restaurants' positions already count
    // from 1, the nearest first.
    kRow.numberText.in(*row).setText(place.isVenue ? QString() : QString::number(position));
    kRow.name.in(*row).setText(QString::fromUtf8(place.place->title));
    kRow.address.in(*row).setText(QString::fromUtf8(place.place->subtitle));
    kRow.distance.in(*row).setText(place.distanceText);
    // The press and release handlers find their picture through the touched row itself, so they
    // need nothing from the screen and serve whichever row they are attached to.
    row->listen(InputKind::TouchBegin, QStringLiteral("placePressed"),
                [](TouchEvent& t) { kRow.down.in(*t.currentTarget).show(); });
    row->listen(InputKind::TouchEnd, QStringLiteral("placeReleased"),
                [](TouchEvent& t) { kRow.down.in(*t.currentTarget).hide(); });
    row->listen(InputKind::Tap, QStringLiteral("placeSelect"), [this](TouchEvent& t) { placeSelect(t); });
    row->setPos(0, kRowPitch * static_cast<double>(position));
    return row;
}

void RestaurantsScreen::relayout(QSizeF) {
    Element& list = m_context.element(kLayout.list);
    // The list's y is noted before the rows are filled in again and put back afterwards, so a
    // rotation does not lose the reader's place.
    const double scrolled = list.y();
    displayPlaces();
    list.setY(scrolled);
}

void RestaurantsScreen::placeSelect(TouchEvent& tap) {
    // This comes before stopPropagation, so a tap that ends a drag is left for other listeners.
    if (m_context.listMoved())
        return;
    tap.stopPropagation();
    const std::optional<std::size_t> position =
        rowIndex(*tap.currentTarget, static_cast<std::size_t>(m_places.size()));
    if (!position)
        return;
    // The place is handed over before openExtra, because the map takes it when it is shown.
    m_context.setPlaceOnMap(m_places[static_cast<qsizetype>(*position)].place);
    // The network is asked at each tap, so the same row may open the live map once and the static
    // map the next time.
    const bool online = m_context.checkNetwork();
    // Kept while the list is still on show; after openExtra this lookup would stop the app.
    m_returnY = m_context.element(kLayout.list).y();
    removeRestaurantsLO();
    m_context.openExtra(online ? ScreenId::LiveMap : ScreenId::StaticMap);
}

// Shared by both ways out, a tap on a place and Back. It must run before the next screen is shown,
// since it looks up this screen's list.
void RestaurantsScreen::removeRestaurantsLO() {
    m_context.stopScrolling(m_context.element(kLayout.list), kScrollHandlers);
    m_rows.clear();
}

void RestaurantsScreen::exitRestaurants() {
    removeRestaurantsLO();
    m_context.returnFromExtra();
}
