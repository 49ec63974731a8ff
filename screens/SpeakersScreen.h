#pragma once

#include "app/Screen.h"
#include "input/TouchEvent.h"

class ConferenceApp;

// Every speaker, a small photo and the full name on a row; a tap opens the speaker's page.
class SpeakersScreen : public Screen {
public:
    explicit SpeakersScreen(ConferenceApp& app)
        : m_app(app) {}

    void enter() override { initSpeakers(); }
    void exit() override { exitSpeakerScreen(); }

    void initSpeakers();
    void exitSpeakerScreen();
    void removeSpeakerLO();

private:
    void speakerSelect(platform::TouchEvent& tap);
    void goSpeaker();

    ConferenceApp& m_app;
};
