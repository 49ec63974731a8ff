#pragma once

#include "Screen.h"
#include "input/TouchEvent.h"

#include <QString>

class ConferenceApp;

// The main menu: six buttons that show their pressed look under the finger and open their
// screen when the touch ends on them.
class MainMenuScreen : public Screen {
public:
    explicit MainMenuScreen(ConferenceApp& app)
        : m_app(app) {}

    void enter() override { initMainScreen(); }
    void exit() override {}

    void initMainScreen();

private:
    struct Button {
        const char* name;
        const char* releaseHandler;
        double savedScrollY; // NaN: left unchanged
        const char* target;
    };
    static const Button kButtons[6];

    void onButtonPress(platform::TouchEvent& touch);
    void onClearPress(platform::TouchEvent& touch);
    void clearBars();
    void removeMainLO();
    void onRelease(const Button& button, platform::TouchEvent& touch);

    ConferenceApp& m_app;
};
