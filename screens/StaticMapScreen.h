#pragma once

#include "Screen.h"

class ScreenContext;

// The map without a network: a picture of the neighbourhood, drawn from the same street data
// as the live map's tiles, standing in the middle of the screen. It neither scrolls nor zooms.
class StaticMapScreen : public Screen {
public:
    explicit StaticMapScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    void enter() override;
    void exit() override { exitStaticMap(); }
    void relayout(QSizeF previous) override;

    void exitStaticMap();

private:
    ScreenContext& m_context;
};
