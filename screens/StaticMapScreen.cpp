#include "StaticMapScreen.h"

#include "ScreenContext.h"

namespace {

struct StaticMapLayout : platform::LayoutNeeds {
    StaticMapLayout()
        : LayoutNeeds{QStringLiteral("staticMap")} {}
    platform::Needed<platform::Element> map{*this, "staticMap"};
};
const StaticMapLayout kLayout;

} // namespace

const platform::LayoutNeeds& StaticMapScreen::needs() const {
    return kLayout;
}

void StaticMapScreen::enter() {
    // The picture stands by its middle: its group's origin is the picture's centre line.
    relayout({});
    m_context.clearFocus();
}

void StaticMapScreen::exitStaticMap() {
    m_context.showScreen(ScreenId::Main);
}

void StaticMapScreen::relayout(QSizeF) {
    m_context.element(kLayout.map).setX(m_context.width() / 2);
}
