/*
 * Waits on a one-shot timer, then tests the network and moves on to a map screen.
 */
#include "MapLoadingScreen.h"

#include "LoadingDialog.h"
#include "ScreenContext.h"
#include "display/TextField.h"

namespace {
constexpr int kPauseMs = 2000;
} // namespace

MapLoadingScreen::~MapLoadingScreen() {
    // The timer's callback holds this object, so a timer still waiting must not outlive it.
    if (m_uiDelay)
        m_context.cancelTimer(m_uiDelay);
}

const platform::LayoutNeeds& MapLoadingScreen::needs() const {
    return loadingLayout();
}

void MapLoadingScreen::enter() {
    m_uiDelay = m_context.startOneShot(kPauseMs, [this] { getMap(); });
    // One ellipsis character, as the map's own texts write it.
    m_context.element(loadingLayout().status).setText(QStringLiteral("Loading Map\u2026"));
}

void MapLoadingScreen::getMap() {
    m_context.cancelTimer(m_uiDelay);
    // Zero means no timer is waiting, so the destructor has nothing to cancel.
    m_uiDelay = 0;
    m_context.showScreen(m_context.checkNetwork() ? ScreenId::LiveMap : ScreenId::StaticMap);
}
