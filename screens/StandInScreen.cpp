/*
 * Puts the title given at construction into the layout's one text field on entering, and opens the
 * main screen on leaving.
 */
#include "StandInScreen.h"

#include "ScreenContext.h"
#include "display/TextField.h"

const platform::LayoutNeeds StandInScreen::kNeeds{
    QStringLiteral("standIn"), false, {{"standInTitle_txt", platform::ElementKind::Text}}};

void StandInScreen::enter() {
    m_context.text(QStringLiteral("standInTitle_txt")).setText(m_title);
    m_context.clearFocus();
}

void StandInScreen::exit() {
    m_context.showScreen(QStringLiteral("main"));
}
