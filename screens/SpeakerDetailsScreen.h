#pragma once

#include "Screen.h"

#include <QString>

class ScreenContext;

// One speaker's page: the photo (or none), first and last name and the biography, on one
// panel that scrolls as a cached picture.
class SpeakerDetailsScreen : public Screen {
public:
    explicit SpeakerDetailsScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    void enter() override { initSpeakerDetails(); }
    void exit() override { exitSpeakerDetails(); }
    void relayout(QSizeF previous) override;

    void initSpeakerDetails();
    void exitSpeakerDetails();

    // The biography as shown: right-quote references as plain apostrophes, and consecutive
    // paragraphs an empty line apart; the stored record keeps its text.
    static QString shownBiography(const QString& bio);

private:
    // The panel reaches below the biography, and the content scrolls to its end.
    void fitPanel();

    ScreenContext& m_context;
};
