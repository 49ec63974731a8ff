#pragma once

#include "RestaurantList.h"
#include "RowWindow.h"
#include "Screen.h"
#include "input/TouchEvent.h"

#include <optional>

class ScreenContext;

// The venue and the restaurants as a list, nearest first, each row with its number on the
// static map, its name, address and walking distance; opened from the extras sheet or the maps'
// List button. A tap shows the place: on the live map, centred on it with its balloon open, with
// a network; on the static map with its pin marked, without one. Back from the map comes back
// to the list where it was, and Back from here to the screen it was opened from.
class RestaurantsScreen : public Screen {
public:
    explicit RestaurantsScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    std::vector<const platform::LayoutNeeds*> symbols() const override;
    void enter() override;
    void exit() override { exitRestaurants(); }
    // The rows in display order (restaurants); null while not on show.
    void describe(QJsonObject& state, bool onShow) const override;
    void relayout(QSizeF previous) override;

private:
    void displayPlaces();
    platform::Element* buildRow(std::size_t position);
    void placeSelect(platform::TouchEvent& tap);
    void removeRestaurantsLO();
    void exitRestaurants();

    ScreenContext& m_context;
    QList<PlaceRow> m_places = restaurantList();
    // A place was opened on a map: Back from it shows the list where it was.
    std::optional<double> m_returnY;
    RowWindow m_rows{80};
};
