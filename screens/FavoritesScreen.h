#pragma once

#include "Clashes.h"
#include "DayArrows.h"
#include "RowWindow.h"
#include "Screen.h"
#include "input/TouchEvent.h"

#include <vector>

class ScreenContext;

// My schedule: the starred sessions of one day, starting on the schedule's day, with a help
// element when the day has none; a tap opens the session, which comes back here.
class FavoritesScreen : public Screen {
public:
    explicit FavoritesScreen(ScreenContext& context);

    const platform::LayoutNeeds& needs() const override;
    std::vector<const platform::LayoutNeeds*> symbols() const override;
    void enter() override;
    void exit() override { exitFavoritesScreen(); }
    // The day this screen shows (favDay).
    void describe(QJsonObject& state, bool onShow) const override;
    void relayout(QSizeF previous) override;
    // The day on show, which a return from the extras gives back.
    QJsonObject place() const override;
    void returnTo(const QJsonObject& place) override;

    void initFavoriteScreen();
    void displayFavDayName();
    void displayFavoriteSessions();
    void clearFavoriteSessionItems();
    void removeFavoriteLO();
    void exitFavoritesScreen();

private:
    void changeDay(int step);
    void showFavDay();
    platform::Element* buildItem(const std::vector<SessionVO>& sessions, std::size_t position);
    void favoriteSessionSelect(platform::TouchEvent& tap);
    void goFavoriteSession();

    ScreenContext& m_context;
    DayArrows m_arrows;
    // The day this screen shows, 0 to 3; set to the schedule's day on every showing.
    double m_favDay = 0;
    unsigned m_favoriteCount = 0;
    // The day's favourites with their clashes and free time, their positions in the day list,
    // and what the list shows: each favourite's row, and the free time after it.
    StarredDay m_plan;
    std::vector<std::size_t> m_favorites;
    struct Item {
        std::size_t favorite; // the row's k
        int free;             // the free time it stands for, or -1 for the row
    };
    std::vector<Item> m_items;
    RowWindow m_rows{100};
};
