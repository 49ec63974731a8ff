#include "ScheduleScreen.h"

#include "ScreenContext.h"
#include "Services.h"
#include "SessionRows.h"
#include "display/Stage.h"

using platform::Element;
using platform::InputKind;
using platform::TouchEvent;

namespace {
const QString kList = QStringLiteral("sessionList_mc");
const QString kScrollHandlers = QStringLiteral("sessionList");
constexpr double kListTop = 180;
} // namespace

ScheduleScreen::ScheduleScreen(ScreenContext& context)
    : m_context(context)
    , m_needs{QStringLiteral("schedule"), false, DayArrows::kElements}
    , m_arrows(context, QStringLiteral("previousDay"), QStringLiteral("nextDay"),
               [this](int step) { changeDay(step); }) {
    m_needs.elements.push_back({kList, platform::ElementKind::Group});
}

void ScheduleScreen::enter() {
    initSessionScreen();
}

void ScheduleScreen::initSessionScreen() {
    displayDayName();
    m_arrows.attach();
    m_context.scroller().attach(&m_context.element(kList), ScrollRow::Schedule, kScrollHandlers);
    displaySessions();
    m_context.clearFocus();
}

void ScheduleScreen::displayDayName() {
    m_arrows.showDay(m_context.shared().currentDay);
}

void ScheduleScreen::displaySessions() {
    SharedFields& shared = m_context.shared();
    Element& list = m_context.element(kList);
    shared.sessions = &m_context.data().day(shared.currentDay);
    const std::vector<SessionVO>& sessions = *shared.sessions;
    // The list is a cached picture before its rows go in: they are drawn into it, once, and
    // never enter the scene one by one.
    list.setCachedAsPicture(true);
    list.setOnGround(m_context.services().stage.background());
    // The list shows below the day header only; what scrolls under the header is not drawn.
    list.setVisibleWindow(QRectF(0, kListTop, m_context.width(), m_context.height() - kListTop));
    list.setY(shared.savedScrollY);
    m_rows.fill(list, sessions.size(), m_context.height(), [this, &sessions](std::size_t i) {
        Element* row = buildSessionRow(m_context.services().layouts, m_context.width(), sessions[i],
                                       static_cast<int>(i), true);
        row->setName(QStringLiteral("session") + QString::number(i));
        row->listen(InputKind::Tap, "sessionSelect", [this](TouchEvent& t) { sessionSelect(t); });
        row->setPos(0, 100.0 * static_cast<double>(i));
        return row;
    });
    m_context.scroller().setBounds(ScrollRow::Schedule,
                                   {sessions.size(), 0, m_context.width(), m_context.height()});
}

void ScheduleScreen::relayout(QSizeF) {
    // The rows are built again at the new width, the list where it was scrolled to.
    Element& list = m_context.element(kList);
    const double scrolled = list.y();
    clearSessionItems();
    displaySessions();
    list.setY(scrolled);
}

void ScheduleScreen::changeDay(int step) {
    SharedFields& shared = m_context.shared();
    shared.currentDay = DayArrows::stepped(shared.currentDay, step, static_cast<int>(shared.dayCount));
    displayDayName();
    shared.savedScrollY = 180;
    clearSessionItems();
    displaySessions();
}

void ScheduleScreen::clearSessionItems() {
    m_rows.clear();
}

void ScheduleScreen::sessionSelect(TouchEvent& tap) {
    SessionVO* session = tappedSession(tap, m_context.scroll().listMoved, m_context.shared().sessions);
    if (!session)
        return;
    m_context.shared().currentSession = session;
    if (session->sessionID != 0)
        goSession();
}

void ScheduleScreen::goSession() {
    const double listY = m_context.element(kList).y();
    removeSessionListLO();
    m_context.shared().savedScrollY = listY;
    m_context.shared().sessionDetailsReturn = QStringLiteral("schedule");
    m_context.showScreen(QStringLiteral("details"));
}

void ScheduleScreen::removeSessionListLO() {
    m_arrows.detach();
    m_context.scroller().detach(&m_context.element(kList), kScrollHandlers);
    clearSessionItems();
}

void ScheduleScreen::exitScheduleScreen() {
    removeSessionListLO();
    m_context.shared().savedScrollY = 0;
    m_context.showScreen(QStringLiteral("main"));
}
