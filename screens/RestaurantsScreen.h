#pragma once

#include "Screen.h"

class ScreenContext;

// The venue and the restaurants as a list, opened from the extras sheet; Back returns to the screen the sheet
// was opened from.
class RestaurantsScreen : public Screen {
public:
    explicit RestaurantsScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    void enter() override;
    void exit() override;

private:
    ScreenContext& m_context;
};
