#pragma once

#include "Screen.h"
#include "time/Clock.h"

class ScreenContext;

// The pause before the map: the loading dialog says "Loading Map…" for two seconds, then the
// network test picks the live map or the static one. The screen leaves the main menu's
// identifier in place, so Back during the pause ends the app.
class MapLoadingScreen : public Screen {
public:
    explicit MapLoadingScreen(ScreenContext& context)
        : m_context(context) {}
    ~MapLoadingScreen() override;

    const platform::LayoutNeeds& needs() const override;
    void enter() override;
    void exit() override {}

    void getMap();

private:
    ScreenContext& m_context;
    platform::TimerId m_uiDelay = 0;
};
