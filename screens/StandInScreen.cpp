#include "StandInScreen.h"

#include "app/ConferenceApp.h"
#include "display/TextField.h"

void StandInScreen::enter() {
    if (!m_screenID.isEmpty())
        m_app.screenID = m_screenID;
    if (auto* title = qobject_cast<platform::TextField*>(m_app.element(QStringLiteral("standInTitle_txt")))) {
        title->setX((m_app.theAppWidth - 480) / 2);
        title->setText(m_title);
    }
    m_app.clearFocus();
}

void StandInScreen::exit() {
    m_app.showScreen(QStringLiteral("main"));
}
