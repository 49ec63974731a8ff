#pragma once

#include "DayArrows.h"
#include "app/Screen.h"
#include "input/TouchEvent.h"

class ConferenceApp;

// The sessions of one conference day as a scrolling list of rows under a header that names the
// day between two arrows; a tap on a row opens the session.
class ScheduleScreen : public Screen {
public:
    explicit ScheduleScreen(ConferenceApp& app);

    void enter() override;
    void exit() override { exitScheduleScreen(); }

    void initSessionScreen();
    void displayDayName();
    void displaySessions();
    void clearSessionItems();
    void removeSessionListLO();
    void exitScheduleScreen();

private:
    void changeDay(int step);
    void sessionSelect(platform::TouchEvent& tap);
    void goSession();

    ConferenceApp& m_app;
    DayArrows m_arrows;
    int displayIndex = 0;
};
