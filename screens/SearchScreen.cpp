#include "SearchScreen.h"

#include "ScreenContext.h"

namespace {
const platform::LayoutNeeds kLayout{QStringLiteral("search")};
} // namespace

const platform::LayoutNeeds& SearchScreen::needs() const {
    return kLayout;
}

void SearchScreen::enter() {
    m_context.clearFocus();
}

void SearchScreen::exit() {
    m_context.returnFromExtra();
}
