/*
 * Shows the sessions of the current day and rebuilds them when the day or the screen's size
 * changes. The day and the list's kept position live in the context's shared fields, not here, so
 * they outlast a visit to a session. displaySessions reads both, which sets the order of calls:
 * whoever changes the day or the position does so before calling it. Both ways out, opening a
 * session and Back, go through removeSessionListLO while this screen is still on show.
 */
#include "ScheduleScreen.h"

#include "Clashes.h"
#include "ScreenContext.h"
#include "SessionRows.h"
#include "display/Stage.h"

using platform::Element;
using platform::InputKind;
using platform::TouchEvent;

namespace {
const SessionListLayout kLayout{QStringLiteral("schedule")};
const QString kScrollHandlers = QStringLiteral("sessionList");
const QString kSessionSelect = QStringLiteral("sessionSelect");
} // namespace

ScheduleScreen::ScheduleScreen(ScreenContext& context)
    : m_context(context)
    , m_arrows(context, kLayout.header, QStringLiteral("previousDay"), QStringLiteral("nextDay"),
               [this](int step) { changeDay(step); }) {}

const platform::LayoutNeeds& ScheduleScreen::needs() const {
    return kLayout;
}

std::vector<const platform::LayoutNeeds*> ScheduleScreen::symbols() const {
    return {&sessionRowNeeds(), &clashMarkNeeds()};
}

void ScheduleScreen::enter() {
    initSessionScreen();
}

void ScheduleScreen::initSessionScreen() {
    displayDayName();
    m_arrows.attach();
    m_context.scroll(m_context.element(kLayout.list), ScrollRow::Schedule, kScrollHandlers);
    displaySessions();
    m_context.clearFocus();
}

void ScheduleScreen::displayDayName() {
    m_arrows.showDay(m_context.shared().currentDay);
}

void ScheduleScreen::displaySessions() {
    Element& list = m_context.element(kLayout.list);
    const std::vector<SessionVO>& sessions = m_context.programme().day(m_context.shared().currentDay);
    // The list is a cached picture before its rows go in: they are drawn into it, once, and
    // never enter the scene one by one.
    list.setCachedAsPicture(true);
    list.setOnGround(m_context.stage().background());
    // The list shows below the day header only; what scrolls under the header is not drawn.
    list.setVisibleWindow(QRectF(0, SessionListLayout::kListTop, m_context.width(),
                                 m_context.height() - SessionListLayout::kListTop));
    // Entry and a change of day take their position from here; relayout sets the y again
    // afterwards.
    list.setY(m_context.shared().savedScrollY);
    // A starred session that clashes with another starred one carries the clash mark.
    std::vector<bool> clashing(sessions.size());
    // The flags run parallel to the sessions: starred.index is a place in the day's list, and
    // sessions that are not starred stay false.
    for (const StarredSession& starred : starredDay(sessions, m_context.shared().currentDay).sessions)
        clashing[static_cast<std::size_t>(starred.index)] = !starred.clashesWith.isEmpty();
    // The builder holds its own copy of clashing, so the flags remain usable after this call has
    // returned.
    m_rows.fill(list, sessions.size(), m_context.height(), [this, &sessions, clashing](std::size_t i) {
        Element* row = buildSessionRow(m_context, sessions[i], i, true);
        row->setName(QStringLiteral("session") + QString::number(i));
        if (clashing[i])
            markClash(m_context, *row);
        row->listen(InputKind::Tap, kSessionSelect, [this](TouchEvent& t) { sessionSelect(t); });
        // Rows stand 100 apart, so row 3 is at y 300.
        row->setPos(0, 100.0 * static_cast<double>(i));
        return row;
    });
    m_context.setScrollBounds(ScrollRow::Schedule,
                              {sessions.size(), 0, m_context.width(), m_context.height()});
}

void ScheduleScreen::relayout(QSizeF) {
    // The rows are built again at the new width, the list where it was scrolled to.
    Element& list = m_context.element(kLayout.list);
    // displaySessions moves the list to the position last kept, which may be older than the
    // present scrolling. The present y is therefore read first and set last.
    const double scrolled = list.y();
    clearSessionItems();
    displaySessions();
    list.setY(scrolled);
}

// The new day is set first, as both the header and the rows are drawn from it. The kept position
// is moved to the list's top before the rows are built, so the new day does not open at the old
// day's scroll position.
void ScheduleScreen::changeDay(int step) {
    m_context.setCurrentDay(DayArrows::stepped(m_context.shared().currentDay, step));
    displayDayName();
    m_context.keepListPosition(SessionListLayout::kListTop);
    clearSessionItems();
    displaySessions();
}

void ScheduleScreen::clearSessionItems() {
    m_rows.clear();
}

void ScheduleScreen::sessionSelect(TouchEvent& tap) {
    const int day = m_context.shared().currentDay;
    const std::optional<std::size_t> row =
        tappedRow(tap, m_context.listMoved(), m_context.programme().day(day).size());
    if (!row)
        return;
    m_context.selectSession(day, *row);
    // A session with the id 0 is selected but not opened, and the list stays as it is.
    if (m_context.currentSession().sessionID != 0)
        goSession();
}

void ScheduleScreen::goSession() {
    // The y is read before the list is taken down and then kept, so that displaySessions puts the
    // list back there when the session is closed.
    const double listY = m_context.element(kLayout.list).y();
    removeSessionListLO();
    m_context.keepListPosition(listY);
    m_context.openSession(ScreenId::Schedule);
}

void ScheduleScreen::removeSessionListLO() {
    m_arrows.detach();
    m_context.stopScrolling(m_context.element(kLayout.list), kScrollHandlers);
    clearSessionItems();
}

void ScheduleScreen::exitScheduleScreen() {
    removeSessionListLO();
    // Overwrites the kept position, so this list's scrolling does not carry over to the next list
    // screen.
    m_context.keepListPosition(0);
    m_context.showScreen(ScreenId::Main);
}
