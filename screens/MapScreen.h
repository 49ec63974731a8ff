#pragma once

#include "Screen.h"
#include "display/StreetMap.h"

#include <QPointer>

class ScreenContext;

// The live map: a street map of the neighbourhood under the header, centred on the venue, with
// a marker for the venue and one for each restaurant. It lives on the root of the display, above
// the screen, and takes its gestures while it is shown.
class MapScreen : public Screen {
public:
    explicit MapScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override { return kNeeds; }
    void enter() override;
    void exit() override { exitMapScreen(); }
    void relayout(QSizeF previous) override;

    void initMapScreen();
    void buildMarkers();
    void exitMapScreen();

    // The map of the current visit; null while none is shown.
    const platform::StreetMap* map() const { return m_map; }

    // The two marker symbols, which the layouts must hold.
    static const platform::LayoutNeeds kEventMarker;
    static const platform::LayoutNeeds kFoodMarker;

private:
    static const platform::LayoutNeeds kNeeds;

    ScreenContext& m_context;
    QPointer<platform::StreetMap> m_map;
};
