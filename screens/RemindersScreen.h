#pragma once

#include "Screen.h"
#include "input/TouchEvent.h"

class ScreenContext;

// The reminders' setting: how long before each starred session the app reminds of it, "Off" or
// 5, 10, 15 or 30 minutes, one row a choice with the one in force marked; a tap on a row makes
// it the choice, kept in the store and planned by at once.
class RemindersScreen : public Screen {
public:
    explicit RemindersScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    std::vector<const platform::LayoutNeeds*> symbols() const override;
    void enter() override { initRemindersScreen(); }
    void exit() override { exitRemindersScreen(); }

    void initRemindersScreen();
    void exitRemindersScreen();

private:
    void displayChoice();
    void optionSelect(platform::TouchEvent& tap);

    ScreenContext& m_context;
};
