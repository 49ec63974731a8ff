#include "StaticMapScreen.h"

#include "MapListButton.h"
#include "ScreenContext.h"
#include "StaticMapFrame.h"
#include "VenueTable.h"
#include "display/Picture.h"

namespace {

struct StaticMapLayout : platform::LayoutNeeds {
    StaticMapLayout()
        : LayoutNeeds{QStringLiteral("staticMap")} {}
    platform::Needed<platform::Element> map{*this, "staticMap"};
    platform::Needed<platform::Picture> mark{*this, "staticMapMark"};
    platform::Needed<platform::Element> list{*this, "mapListButton"};
};

// The picture stands with its left edge half its width left of its group's origin.
constexpr double kPictureLeft = -240;
const StaticMapLayout kLayout;

} // namespace

const platform::LayoutNeeds& StaticMapScreen::needs() const {
    return kLayout;
}

void StaticMapScreen::enter() {
    // The picture stands by its middle: its group's origin is the picture's centre line.
    relayout({});
    markPlace(m_context.takePlaceOnMap());
    listenToListButton(m_context, m_context.element(kLayout.list));
    m_context.clearFocus();
}

void StaticMapScreen::markPlace(const MapPlace* place) {
    if (!place)
        return;
    const webmap::StaticMapFrame frame = webmap::staticMapFrame({venue().latitude, venue().longitude});
    const QPointF pin = frame.pointAt({place->latitude, place->longitude});
    platform::Picture& mark = m_context.element(kLayout.mark);
    mark.setPos(kPictureLeft + pin.x() - mark.width() / 2, pin.y() - mark.height() / 2);
    mark.show();
}

void StaticMapScreen::exitStaticMap() {
    m_context.returnFromExtra();
}

void StaticMapScreen::relayout(QSizeF) {
    m_context.element(kLayout.map).setX(m_context.width() / 2);
}
