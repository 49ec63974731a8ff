#pragma once

#include "app/Screen.h"

#include <QString>

class ConferenceApp;

// A screen whose content is still to come: it names itself, sets its identifier and goes back
// to the main menu on Back.
class StandInScreen : public Screen {
public:
    StandInScreen(ConferenceApp& app, QString screenID, QString title)
        : m_app(app)
        , m_screenID(std::move(screenID))
        , m_title(std::move(title)) {}

    void enter() override;
    void exit() override;

private:
    ConferenceApp& m_app;
    QString m_screenID;
    QString m_title;
};
