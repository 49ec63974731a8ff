#pragma once

#include "DayArrows.h"
#include "RowWindow.h"
#include "Screen.h"
#include "input/TouchEvent.h"

class ScreenContext;

// The sessions of one conference day as a scrolling list of rows under a header that names the
// day between two arrows; a tap on a row opens the session.
class ScheduleScreen : public Screen {
public:
    explicit ScheduleScreen(ScreenContext& context);

    const platform::LayoutNeeds& needs() const override;
    std::vector<const platform::LayoutNeeds*> symbols() const override;
    void enter() override;
    void exit() override { exitScheduleScreen(); }
    void relayout(QSizeF previous) override;

    void initSessionScreen();
    void displayDayName();
    void displaySessions();
    void clearSessionItems();
    void removeSessionListLO();
    void exitScheduleScreen();

private:
    void changeDay(int step);
    void sessionSelect(platform::TouchEvent& tap);
    void goSession();

    ScreenContext& m_context;
    DayArrows m_arrows;
    // The rows of the day on show (displayIndex is their count).
    RowWindow m_rows{100};
};
