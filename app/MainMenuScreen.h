#pragma once

#include "Screen.h"
#include "input/TouchEvent.h"

#include <QString>
#include <functional>

class ScreenContext;

// The main menu: six buttons that show their pressed look under the finger and open their
// screen when the touch ends on them; and, on its first showing after the programme was
// restored, a notice that says so until its OK is tapped.
class MainMenuScreen : public Screen {
public:
    // `attachKeyHandler` attaches the app's key handler to the top level (once for the run:
    // attaching again replaces it); `takeNotice` gives the notice to show, once (empty: none).
    MainMenuScreen(ScreenContext& context, std::function<void()> attachKeyHandler,
                   std::function<QString()> takeNotice)
        : m_context(context)
        , m_attachKeyHandler(std::move(attachKeyHandler))
        , m_takeNotice(std::move(takeNotice)) {}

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
    void showNotice(const QString& text);
    void closeNotice(platform::TouchEvent& touch);

    ScreenContext& m_context;
    std::function<void()> m_attachKeyHandler;
    std::function<QString()> m_takeNotice;
};
