#pragma once

#include "Screen.h"

class ScreenContext;

namespace platform {
struct TouchEvent;
}

// The credits ("about"): a header, three links to the app's author (e-mail, web log, Twitter)
// and a footer, each standing by its middle at the middle of the screen. A link reacts to the
// pointer's click (the finger lifted over the link it went down on) and hands its address to
// the system, every time; the credits stay on show.
class CreditsScreen : public Screen {
public:
    explicit CreditsScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    void enter() override;
    void exit() override { exitAboutScreen(); }

    void goBlog(platform::TouchEvent& click);
    void sendEmail(platform::TouchEvent& click);
    void goTwitter(platform::TouchEvent& click);
    void exitAboutScreen();

private:
    ScreenContext& m_context;
};
