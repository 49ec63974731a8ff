#pragma once

#include "AttendeeDialog.h"
#include "Screen.h"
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
    explicit SessionDetailsScreen(ScreenContext& context)
        : m_context(context)
        , m_attendeeDialog(context, [this] { removeSessionDetailsLO(); }) {}

    const platform::LayoutNeeds& needs() const override { return kNeeds; }
    void enter() override {
        m_attendeeDialog.reset();
        initSessionDetails();
    }
    void exit() override { exitSessionDetails(); }
    void relayout(QSizeF previous) override;

    void initSessionDetails();
    void exitSessionDetails();
    void removeSessionDetailsLO();

    // The trace of the favourite toggles since the screen was last entered.
    const QString& debugText() const { return m_debugText; }

private:
    static const platform::LayoutNeeds kNeeds;

    void fillSpeakers(double& descriptionTop);
    // The panel reaches below the description, and the content scrolls to its end.
    void fitPanel();
    void makeRoomForTheTitle(const platform::TextField& title, double laidOut);
    void toggleFavorite(platform::TouchEvent& tap);
    void appendTrace(const QString& text);

    ScreenContext& m_context;
    AttendeeDialog m_attendeeDialog;
    QString m_debugText;
};
