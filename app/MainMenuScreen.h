#pragma once

#include "Screen.h"
#include "input/TouchEvent.h"

#include <QString>
#include <functional>

class ScreenContext;

// The main menu: six buttons that show their pressed look under the finger and open their
// screen when the touch ends on them.
class MainMenuScreen : public Screen {
public:
    // `attachKeyHandler` attaches the app's key handler to the top level (once for the run:
    // attaching again replaces it).
    MainMenuScreen(ScreenContext& context, std::function<void()> attachKeyHandler)
        : m_context(context)
        , m_attachKeyHandler(std::move(attachKeyHandler)) {}

    const platform::LayoutNeeds& needs() const override;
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

    ScreenContext& m_context;
    std::function<void()> m_attachKeyHandler;
};
