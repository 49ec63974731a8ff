#pragma once

#include "Screen.h"

class ScreenContext;

// What runs now and next, opened from the extras sheet; Back returns to the screen the sheet was opened from.
class NowAndNextScreen : public Screen {
public:
    explicit NowAndNextScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    void enter() override;
    void exit() override;

private:
    ScreenContext& m_context;
};
