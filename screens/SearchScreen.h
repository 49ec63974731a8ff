#pragma once

#include "Screen.h"

class ScreenContext;

// The search of the programme, opened from the extras sheet; Back returns to the screen the sheet was opened
// from.
class SearchScreen : public Screen {
public:
    explicit SearchScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    void enter() override;
    void exit() override;

private:
    ScreenContext& m_context;
};
