#include "NowAndNextScreen.h"

#include "ScreenContext.h"

namespace {
const platform::LayoutNeeds kLayout{QStringLiteral("now")};
} // namespace

const platform::LayoutNeeds& NowAndNextScreen::needs() const {
    return kLayout;
}

void NowAndNextScreen::enter() {
    m_context.clearFocus();
}

void NowAndNextScreen::exit() {
    m_context.returnFromExtra();
}
