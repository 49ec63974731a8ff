#pragma once

#include "Screen.h"

#include <QString>

class ScreenContext;

// A screen whose content is still to come: it names itself and goes back to the main menu on
// Back.
class StandInScreen : public Screen {
public:
    StandInScreen(ScreenContext& context, QString title)
        : m_context(context)
        , m_title(std::move(title)) {}

    const platform::LayoutNeeds& needs() const override { return kNeeds; }
    void enter() override;
    void exit() override;

private:
    static const platform::LayoutNeeds kNeeds;

    ScreenContext& m_context;
    QString m_title;
};
