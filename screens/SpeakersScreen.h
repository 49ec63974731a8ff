#pragma once

#include "RowWindow.h"
#include "Screen.h"
#include "input/TouchEvent.h"

class ScreenContext;

// Every speaker, a small photo and the full name on a row; a tap opens the speaker's page.
class SpeakersScreen : public Screen {
public:
    explicit SpeakersScreen(ScreenContext& context);

    const platform::LayoutNeeds& needs() const override;
    std::vector<const platform::LayoutNeeds*> symbols() const override;
    void enter() override { initSpeakers(); }
    void exit() override { exitSpeakerScreen(); }
    void relayout(QSizeF previous) override;

    void initSpeakers();
    void displaySpeakers();
    void exitSpeakerScreen();
    void removeSpeakerLO();

private:
    void speakerSelect(platform::TouchEvent& tap);
    void goSpeaker(std::size_t index);

    ScreenContext& m_context;
    RowWindow m_rows;
};
