#pragma once

#include "Screen.h"
#include "display/StreetMap.h"

#include <QPointer>

class ScreenContext;
struct MapPlace;

// The live map: a street map of the neighbourhood under the header, centred on the venue, with
// a marker for the venue and one for each restaurant. It lives on the root of the display, above
// the screen, and takes its gestures while it is shown.
class MapScreen : public Screen {
public:
    explicit MapScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    std::vector<const platform::LayoutNeeds*> symbols() const override;
    void enter() override;
    void exit() override { exitMapScreen(); }
    // The map of the current visit (map); null while none is shown.
    void describe(QJsonObject& state, bool onShow) const override;
    void relayout(QSizeF previous) override;

    void initMapScreen();
    void buildMarkers();
    void exitMapScreen();

private:
    // Opened for a place of the restaurant list: centred on it, closer, with its balloon open.
    void showPlace(const MapPlace* place);
    ScreenContext& m_context;
    QPointer<platform::StreetMap> m_map;
};
