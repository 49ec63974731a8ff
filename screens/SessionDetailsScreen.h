#pragma once

#include "app/Screen.h"
#include "input/TouchEvent.h"

class ConferenceApp;

// One session in full on a scrolling panel: title, track badge, day and time, track and room,
// the names of its speakers and the description, with the favourite star and the way into the
// session survey.
class SessionDetailsScreen : public Screen {
public:
    explicit SessionDetailsScreen(ConferenceApp& app)
        : m_app(app) {}

    void enter() override { initSessionDetails(); }
    void exit() override { exitSessionDetails(); }

    void initSessionDetails();
    void exitSessionDetails();
    void removeSessionDetailsLO();

private:
    void fillSpeakers(double& descriptionTop);
    void toggleFavorite(platform::TouchEvent& tap);
    void appendTrace(const QString& text);

    ConferenceApp& m_app;
};
