#pragma once

#include "Screen.h"
#include "ScreenTable.h"
#include "display/Stage.h"
#include "input/TouchEvent.h"

#include <QString>

class ScreenContext;

// The main menu: six buttons that show their pressed look under the finger and open their
// screen when the touch ends on them; below the header, while an update has changed starred
// sessions that the changes screen has not shown yet, a banner that says how many and opens it;
// and, on its first showing after the programme was restored, a notice that says so until its OK
// is tapped. Back here ends the app.
class MainMenuScreen : public Screen {
public:
    explicit MainMenuScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    void enter() override { initMainScreen(); }
    void exit() override;

    void initMainScreen();

private:
    void onButtonPress(platform::TouchEvent& touch);
    void onClearPress(platform::TouchEvent& touch);
    void clearBars();
    void removeMainLO();
    void onRelease(std::size_t button, platform::TouchEvent& touch);
    void showChangesBanner();
    void onBannerRelease(platform::TouchEvent& touch);
    void showNotice(const QString& text);
    void closeNotice(platform::TouchEvent& touch);

    ScreenContext& m_context;
    // The showing of the menu that the listener on the whole screen belongs to.
    platform::Stage::Showing m_showing = 0;
};
