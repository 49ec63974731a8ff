#pragma once

#include "RowWindow.h"
#include "Screen.h"
#include "input/TouchEvent.h"

class ScreenContext;

// Every speaker, a small photo and the full name on a row; a tap opens the speaker's page.
class SpeakersScreen : public Screen {
public:
    explicit SpeakersScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override { return kNeeds; }
    void enter() override { initSpeakers(); }
    void exit() override { exitSpeakerScreen(); }
    void relayout(QSizeF previous) override;

    void initSpeakers();
    void displaySpeakers();
    void exitSpeakerScreen();
    void removeSpeakerLO();

    // The speaker row symbol and the parts of it that the rows fill.
    static const platform::LayoutNeeds kRowNeeds;

private:
    static const platform::LayoutNeeds kNeeds;

    void speakerSelect(platform::TouchEvent& tap);
    void goSpeaker();

    ScreenContext& m_context;
    RowWindow m_rows{75};
};
