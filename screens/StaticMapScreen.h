#pragma once

#include "Screen.h"

class ScreenContext;
struct MapPlace;

// The map without a network: a picture of the neighbourhood, drawn from the same street data
// as the live map's tiles, standing in the middle of the screen, the restaurants' pins numbered
// as their list. It neither scrolls nor zooms. Opened for a place of that list, it marks the
// place's pin; its List button opens the list.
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
    void markPlace(const MapPlace* place);
    ScreenContext& m_context;
};
