#pragma once

#include "app/Screen.h"
#include "input/TouchEvent.h"

class ConferenceApp;

// The sessions of one conference day as a scrolling list of rows under a header that names the
// day between two arrows; a tap on a row opens the session.
class ScheduleScreen : public Screen {
public:
    explicit ScheduleScreen(ConferenceApp& app)
        : m_app(app) {}

    void enter() override;
    void exit() override { exitScheduleScreen(); }

    void initSessionScreen();
    void displayDayName();
    void displaySessions();
    void clearSessionItems();
    void removeSessionListLO();
    void exitScheduleScreen();

private:
    void dayChangePress(platform::TouchEvent& touch);
    void previousDay(platform::TouchEvent& touch);
    void nextDay(platform::TouchEvent& touch);
    void changeDay(int step);
    void sessionSelect(platform::TouchEvent& tap);
    void goSession();

    ConferenceApp& m_app;
    int displayIndex = 0;
};
