/*
 * Shows a waiting text for kPauseMs, then moves on to one of two map screens according to
 * checkNetwork().
 */
#include "MapLoadingScreen.h"

#include "ScreenContext.h"
#include "Services.h"
#include "display/TextField.h"

namespace {
constexpr int kPauseMs = 2000;
} // namespace

const platform::LayoutNeeds MapLoadingScreen::kNeeds{
    QStringLiteral("startup"),
    false,
    {{"loadingDialog", platform::ElementKind::Group}, {"statusMsg_txt", platform::ElementKind::Text}}};

MapLoadingScreen::~MapLoadingScreen() {
    // The pending callback holds this screen, so it must not outlive it.
    if (m_uiDelay)
        m_context.services().clock.cancel(m_uiDelay);
}

void MapLoadingScreen::enter() {
    m_uiDelay = m_context.services().clock.startOneShot(kPauseMs, [this] { getMap(); });
    // One ellipsis character, as the map's own texts write it.
    m_context.text(QStringLiteral("statusMsg_txt")).setText(QStringLiteral("Loading Map\u2026"));
}

void MapLoadingScreen::getMap() {
    m_context.services().clock.cancel(m_uiDelay);
    // 0 stands for no timer, which tells the destructor there is nothing left to cancel.
    m_uiDelay = 0;
    m_context.showScreen(m_context.checkNetwork() ? QStringLiteral("liveMap") : QStringLiteral("staticMap"));
}
