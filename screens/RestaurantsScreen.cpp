#include "RestaurantsScreen.h"

#include "ScreenContext.h"

namespace {
const platform::LayoutNeeds kLayout{QStringLiteral("restaurants")};
} // namespace

const platform::LayoutNeeds& RestaurantsScreen::needs() const {
    return kLayout;
}

void RestaurantsScreen::enter() {
    m_context.clearFocus();
}

void RestaurantsScreen::exit() {
    m_context.returnFromExtra();
}
