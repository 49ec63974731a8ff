#pragma once

#include "NowAndNext.h"
#include "RowWindow.h"
#include "Screen.h"
#include "input/TouchEvent.h"
#include "time/Clock.h"

#include <optional>

class ScreenContext;

// Now and next, opened from the extras sheet: the sessions running now and those starting within
// the hour, each row as the schedule draws it under a line that says how long it runs or how soon
// it starts; outside those times the first sessions still to come, under a heading, or the end of
// the conference. It follows the clock: one timer for the next moment that changes what it shows.
// A tap opens the session, and Back from there comes back here.
class NowAndNextScreen : public Screen {
public:
    explicit NowAndNextScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    std::vector<const platform::LayoutNeeds*> symbols() const override;
    void enter() override;
    void exit() override { exitNowAndNext(); }
    // The rows on show (now); null while not on show.
    void describe(QJsonObject& state, bool onShow) const override;
    void relayout(QSizeF previous) override;

private:
    void initNowAndNext();
    // Reads what runs at the clock's time, shows it and sets the timer for its next change.
    void displayNow();
    void displayRows();
    platform::Element* buildRow(std::size_t position);
    void nowSessionSelect(platform::TouchEvent& tap);
    void removeNowLO();
    void exitNowAndNext();

    ScreenContext& m_context;
    NowAndNext m_shown;
    std::optional<platform::TimerId> m_timer;
    // A session was opened: Back from it shows the list where it was.
    std::optional<double> m_returnY;
    RowWindow m_rows{100};
};
