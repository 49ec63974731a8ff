#pragma once

#include "Screen.h"

class ScreenContext;

// The sponsors page: one tall picture of the sponsors in tiers, centred on the screen and
// dragged as one cached picture.
class SponsorsScreen : public Screen {
public:
    explicit SponsorsScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    void enter() override { initSponsorPage(); }
    void exit() override { exitSponsorsScreen(); }
    void relayout(QSizeF previous) override;

    void initSponsorPage();
    void exitSponsorsScreen();

private:
    ScreenContext& m_context;
};
