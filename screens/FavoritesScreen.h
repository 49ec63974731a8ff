#pragma once

#include "DayArrows.h"
#include "app/Screen.h"
#include "input/TouchEvent.h"

class ConferenceApp;

// My schedule: the starred sessions of one day, starting on the schedule's day, with a help
// element when the day has none; a tap opens the session, which comes back here.
class FavoritesScreen : public Screen {
public:
    explicit FavoritesScreen(ConferenceApp& app);

    void enter() override;
    void exit() override { exitFavoritesScreen(); }

    void initFavoriteScreen();
    void displayFavDayName();
    void displayFavoriteSessions();
    void clearFavoriteSessionItems();
    void removeFavoriteLO();
    void exitFavoritesScreen();

private:
    void changeDay(int step);
    void favoriteSessionSelect(platform::TouchEvent& tap);
    void goFavoriteSession();

    ConferenceApp& m_app;
    DayArrows m_arrows;
};
