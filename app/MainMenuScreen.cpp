#include "MainMenuScreen.h"

#include "ConferenceApp.h"
#include "Services.h"
#include "display/Picture.h"
#include "display/Stage.h"

#include <cmath>

using platform::Element;
using platform::InputKind;
using platform::TouchEvent;

const MainMenuScreen::Button MainMenuScreen::kButtons[6] = {
    {"schedule_mc", "onScheduleTouch", 180, "schedule"},
    {"speakers_mc", "onSpeakerTouch", 110, "speakers"},
    {"map_mc", "onMapTouch", NAN, "map"},
    {"about_mc", "onInfoTouch", NAN, "about"},
    {"sponsors_mc", "onSponsorsTouch", NAN, "sponsors"},
    {"mySchedule_mc", "onFavoritesTouch", NAN, "favorites"},
};

void MainMenuScreen::initMainScreen() {
    m_app.screenID = QStringLiteral("main");
    const double shift = (m_app.theAppWidth - 480) / 2;
    for (const Button& b : kButtons) {
        Element* button = m_app.element(b.name);
        if (!button)
            continue;
        button->setX(button->x() + shift);
        button->listen(InputKind::TouchBegin, "onButtonPress", [this](TouchEvent& t) { onButtonPress(t); });
        button->listen(InputKind::TouchEnd, b.releaseHandler, [this, &b](TouchEvent& t) { onRelease(b, t); });
    }
    m_app.services.stage.root().listen(InputKind::TouchEnd, "onClearPress",
                                       [this](TouchEvent& t) { onClearPress(t); });
    m_app.attachKeyHandler();
    m_app.clearFocus();
}

void MainMenuScreen::onButtonPress(TouchEvent& touch) {
    if (auto* button = qobject_cast<platform::Picture*>(touch.currentTarget))
        button->setLook(2);
}

void MainMenuScreen::onClearPress(TouchEvent&) {
    clearBars();
}

void MainMenuScreen::clearBars() {
    for (const Button& b : kButtons) {
        if (auto* button = qobject_cast<platform::Picture*>(m_app.element(b.name)))
            button->setLook(1);
    }
}

void MainMenuScreen::removeMainLO() {
    clearBars();
    for (const Button& b : kButtons) {
        if (Element* button = m_app.element(b.name)) {
            button->unlisten(InputKind::TouchBegin, "onButtonPress");
            button->unlisten(InputKind::TouchEnd, b.releaseHandler);
        }
    }
    m_app.services.stage.root().unlisten(InputKind::TouchEnd, "onClearPress");
}

void MainMenuScreen::onRelease(const Button& button, TouchEvent& touch) {
    touch.stopPropagation();
    removeMainLO();
    if (!std::isnan(button.savedScrollY))
        m_app.savedScrollY = button.savedScrollY;
    m_app.showScreen(QString::fromLatin1(button.target));
}
