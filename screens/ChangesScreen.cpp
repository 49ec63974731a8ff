/*
 * Gathers the recorded programme changes into one row per session and draws them in a scrolling
 * list. The first entry reads the changes into m_told; on entry and on resize, rowsToTell() groups
 * them into m_shown, from which buildRow() draws the rows and changeSelect() finds the tapped one.
 * Rows point at session records held by the programme or by m_told, so m_told must stay unchanged
 * while they are in use. Opening a session and leaving the screen both drop the scroll handlers
 * first.
 */
#include "ChangesScreen.h"

#include "ChangeRecords.h"
#include "ChangeWords.h"
#include "ChangedSessions.h"
#include "RowIndex.h"
#include "ScreenContext.h"
#include "SessionRows.h"
#include "display/TextField.h"

#include <QHash>
#include <algorithm>

using platform::Element;
using platform::InputKind;
using platform::Needed;
using platform::TextField;
using platform::TouchEvent;

namespace {

struct ChangesLayout : platform::LayoutNeeds {
    ChangesLayout()
        : LayoutNeeds{QStringLiteral("changes")} {}
    Needed<Element> list{*this, "changeList"};
    Needed<TextField> help{*this, "changesHelp_txt"};
};
const ChangesLayout kLayout;

struct ChangeRowLayout : platform::LayoutNeeds {
    ChangeRowLayout()
        : LayoutNeeds{QStringLiteral("changeRowItem"), true} {}
    Needed<TextField> words{*this, "changeWords_txt"};
};
const ChangeRowLayout kRow;

constexpr double kListTop = 180;
// Equal to the 150 that m_rows is given in the header; change both together.
constexpr double kRowPitch = 150;
const QString kScrollHandlers = QStringLiteral("changeList");
const QString kChangeSelect = QStringLiteral("changeSelect");

} // namespace

const platform::LayoutNeeds& ChangesScreen::needs() const {
    return kLayout;
}

std::vector<const platform::LayoutNeeds*> ChangesScreen::symbols() const {
    return {&kRow, &sessionRowNeeds()};
}

void ChangesScreen::initChangesScreen() {
    // Has to run before changesSeen() marks the changes seen. Later showings skip it and tell
    // m_told again, so the list is still there on coming back from a session.
    if (!m_toldRead) {
        m_told = m_context.changes().toTell();
        m_toldRead = true;
    }
    m_context.changesSeen();
    m_context.scroll(m_context.element(kLayout.list), ScrollRow::Changes, kScrollHandlers);
    displayChanges();
    m_context.clearFocus();
}

QList<ChangesScreen::Row> ChangesScreen::rowsToTell() const {
    const ChangedSessions sessions(m_context.programme());
    QList<Row> rows;
    // Each session's row, by its key: an update may change thousands.
    QHash<std::uint32_t, qsizetype> rowOf;
    // The first entry of a session makes its row and settles its star and cancelled mark; later
    // ones only add words. Entries for A, B, A with only B starred give A with two entries and B
    // with one, and then B moves ahead of A.
    for (const ChangeEntry& entry : m_told) {
        if (const auto same = rowOf.constFind(entry.sessionID); same != rowOf.cend()) {
            rows[*same].entries.append(entry);
            continue;
        }
        // A session that an update changed and the programme no longer holds, without being told
        // as cancelled, cannot be drawn.
        const SessionVO* session = sessions.session(entry);
        if (!session)
            continue;
        // These positions hold only while rows are appended, so the reordering by star has to wait
        // until the loop is done.
        rowOf.insert(entry.sessionID, rows.size());
        rows.append(
            {entry.sessionID, {entry}, session, session->favorite, entry.kind == ChangeKind::Cancelled});
    }
    // The attendee's own sessions first, each part in the order the changes came.
    std::stable_partition(rows.begin(), rows.end(), [](const Row& r) { return r.starred; });
    return rows;
}

void ChangesScreen::displayChanges() {
    Element& list = m_context.element(kLayout.list);
    list.setY(kListTop);
    // Filled before the row window, because buildRow() reads m_shown by position.
    m_shown = rowsToTell();
    m_rows.fill(list, static_cast<std::size_t>(m_shown.size()), m_context.height(),
                [this](std::size_t position) { return buildRow(position); });
    m_context.setScrollBounds(ScrollRow::Changes, {static_cast<std::size_t>(m_shown.size()), 0,
                                                   m_context.width(), m_context.height()});
    m_context.element(kLayout.help).setShown(m_shown.isEmpty());
}

Element* ChangesScreen::buildRow(std::size_t position) {
    const Row& row = m_shown.at(static_cast<qsizetype>(position));
    Element* item = m_context.buildSymbol(kRow);
    item->setName(QStringLiteral("change") + QString::number(position));
    setRowIndex(*item, position);
    Element* sessionRow = buildSessionRow(m_context, *row.session, position, true);
    sessionRow->setName(QStringLiteral("session"));
    if (row.cancelled)
        strikeSessionRow(*sessionRow);
    item->addChild(sessionRow);
    QStringList words;
    for (const ChangeEntry& entry : row.entries)
        words << changeWords(entry);
    kRow.words.in(*item).setText(words.join(QLatin1Char('\n')));
    item->listen(InputKind::Tap, kChangeSelect, [this](TouchEvent& t) { changeSelect(t); });
    item->setPos(0, kRowPitch * static_cast<double>(position));
    return item;
}

void ChangesScreen::relayout(QSizeF) {
    Element& list = m_context.element(kLayout.list);
    // displayChanges() puts the list back at kListTop, so the scrolled position is kept aside: a
    // list at -270 goes to 180 and then back to -270.
    const double scrolled = list.y();
    m_rows.clear();
    displayChanges();
    list.setY(scrolled);
}

void ChangesScreen::changeSelect(TouchEvent& tap) {
    const std::optional<std::size_t> position =
        tappedRow(tap, m_context.listMoved(), static_cast<std::size_t>(m_shown.size()));
    if (!position)
        return;
    const Row& row = m_shown.at(static_cast<qsizetype>(*position));
    // Taking first() is sound because a row is created with one entry. A cancelled session opens
    // from the record its change carries; without such a record it falls through to the programme
    // lookup.
    if (const std::optional<SessionVO>& lastKnown = row.entries.first().lastKnown;
        row.cancelled && lastKnown) {
        removeChangesLO();
        m_context.openCancelledSession(*lastKnown, ScreenId::Changes);
        return;
    }
    const std::optional<ConferenceData::Place> place = m_context.programme().place(row.sessionID);
    // With no place in the programme the tap does nothing, and the list still scrolls, as its
    // handlers are dropped only below.
    if (!place)
        return;
    m_context.selectSession(place->day, place->index);
    removeChangesLO();
    m_context.openSession(ScreenId::Changes);
}

void ChangesScreen::removeChangesLO() {
    m_context.stopScrolling(m_context.element(kLayout.list), kScrollHandlers);
}

void ChangesScreen::exitChangesScreen() {
    removeChangesLO();
    m_context.returnFromExtra();
}
