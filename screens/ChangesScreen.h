#pragma once

#include "ChangeSummary.h"
#include "RowWindow.h"
#include "Screen.h"
#include "input/TouchEvent.h"

#include <QList>

class ScreenContext;

// What changed: the changes of the programme's last update and those before it not yet seen, one
// row a session as the schedule draws it with what changed in words beneath, the starred sessions
// first; a starred session that an update cancelled stays, struck through, for the rest of the
// conference. A tap opens the session (a cancelled one as it last stood). Showing the screen
// counts as seeing every change.
class ChangesScreen : public Screen {
public:
    explicit ChangesScreen(ScreenContext& context)
        : m_context(context) {}

    const platform::LayoutNeeds& needs() const override;
    std::vector<const platform::LayoutNeeds*> symbols() const override;
    void enter() override { initChangesScreen(); }
    void exit() override { exitChangesScreen(); }
    void relayout(QSizeF previous) override;

    void initChangesScreen();
    void exitChangesScreen();

private:
    // The changes of one session, told in one row.
    struct Row {
        std::uint32_t sessionID = 0;
        QList<ChangeEntry> entries;
        // The programme's record, or a cancelled session's last one in what the screen tells.
        const SessionVO* session = nullptr;
        bool starred = false;
        bool cancelled = false;
    };

    QList<Row> rowsToTell() const;
    void displayChanges();
    platform::Element* buildRow(std::size_t position);
    void changeSelect(platform::TouchEvent& tap);
    void removeChangesLO();

    ScreenContext& m_context;
    // What this run tells, from the first showing on: seeing the screen marks every change seen,
    // and the list stays what it was when seen.
    QList<ChangeEntry> m_told;
    bool m_toldRead = false;
    QList<Row> m_shown;
    RowWindow m_rows{150};
};
