#pragma once

#include "AttendeeDialog.h"
#include "ClashBar.h"
#include "Screen.h"
#include "display/Stage.h"
#include "input/TouchEvent.h"

#include <QString>

class ScreenContext;

namespace platform {
class TextField;
}

// One session in full on a scrolling panel: title, track badge, day and time, track and room,
// the names of its speakers and the description, with the favourite star and the way into the
// session survey.
class SessionDetailsScreen : public Screen {
public:
    explicit SessionDetailsScreen(ScreenContext& context);

    const platform::LayoutNeeds& needs() const override;
    void enter() override {
        m_attendeeDialog.reset();
        initSessionDetails();
    }
    void exit() override { exitSessionDetails(); }
    // The trace of the favourite toggles since the screen was last entered (debug_txt).
    void describe(QJsonObject& state, bool onShow) const override;
    void relayout(QSizeF previous) override;

    void initSessionDetails();
    void exitSessionDetails();
    void removeSessionDetailsLO();

private:
    void fillSpeakers(double& descriptionTop);
    // The panel reaches below the description, and the content scrolls to its end.
    void fitPanel();
    void makeRoomForTheTitle(const platform::TextField& title, double laidOut);
    void toggleFavorite(platform::TouchEvent& tap);
    // Flips the star and saves it; whether the session is now a favourite.
    bool flipStar();
    void appendTrace(const QString& text);

    ScreenContext& m_context;
    AttendeeDialog m_attendeeDialog;
    ClashBar m_clashBar;
    QString m_debugText;
    // The latest showing of the screen, on which the trace is shown while it is on show.
    platform::Stage::Showing m_showing = 0;
};
