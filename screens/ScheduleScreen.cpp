#include "ScheduleScreen.h"

#include "Services.h"
#include "SessionRows.h"
#include "app/ConferenceApp.h"
#include "display/Layouts.h"
#include "display/Stage.h"
#include "scrolling/KineticScroller.h"

using platform::Element;
using platform::InputKind;
using platform::TouchEvent;

namespace {
const QString kList = QStringLiteral("sessionList_mc");
const QString kScrollHandlers = QStringLiteral("sessionList");
constexpr double kListTop = 180;
} // namespace

ScheduleScreen::ScheduleScreen(ConferenceApp& app)
    : m_app(app)
    , m_arrows(app, QStringLiteral("previousDay"), QStringLiteral("nextDay"),
               [this](int step) { changeDay(step); }) {}

void ScheduleScreen::enter() {
    displayIndex = 0;
    initSessionScreen();
}

void ScheduleScreen::initSessionScreen() {
    m_app.screenID = QStringLiteral("schedule");
    displayDayName();
    m_arrows.attach();
    if (Element* list = m_app.element(kList))
        m_app.scroller.attach(list, ScrollRow::Schedule, kScrollHandlers);
    displaySessions();
    m_app.clearFocus();
}

void ScheduleScreen::displayDayName() {
    m_arrows.showDay(m_app.currentDay);
}

void ScheduleScreen::displaySessions() {
    Element* list = m_app.element(kList);
    if (!list)
        return;
    m_app.sessions = &m_app.data.day(m_app.currentDay);
    const std::vector<SessionVO>& sessions = *m_app.sessions;
    // The list is a cached picture before its rows go in: they are drawn into it, once, and
    // never enter the scene one by one.
    list->setCachedAsPicture(true);
    list->setOnGround(m_app.services.stage.background());
    // The list shows below the day header only; what scrolls under the header is not drawn.
    list->setVisibleWindow(QRectF(0, kListTop, m_app.theAppWidth, m_app.theAppHeight - kListTop));
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        Element* row = buildSessionRow(m_app.services.layouts, sessions[i], static_cast<int>(i), true);
        row->setName(QStringLiteral("session") + QString::number(i));
        adaptSessionRow(*row, m_app.theAppWidth);
        row->listen(InputKind::Tap, "sessionSelect", [this](TouchEvent& t) { sessionSelect(t); });
        row->setPos(0, 100.0 * static_cast<double>(i));
        list->addChild(row);
    }
    displayIndex = static_cast<int>(sessions.size());
    m_app.scroller.setBounds(ScrollRow::Schedule,
                             {sessions.size(), 0, m_app.theAppWidth, m_app.theAppHeight});
    list->setY(m_app.savedScrollY);
}

void ScheduleScreen::changeDay(int step) {
    m_app.currentDay = DayArrows::stepped(m_app.currentDay, step, static_cast<int>(m_app.dayCount));
    displayDayName();
    m_app.savedScrollY = 180;
    clearSessionItems();
    displaySessions();
}

void ScheduleScreen::clearSessionItems() {
    if (Element* list = m_app.element(kList))
        removeSessionRows(*list, displayIndex, QStringLiteral("sessionSelect"));
}

void ScheduleScreen::sessionSelect(TouchEvent& tap) {
    SessionVO* session = tappedSession(tap, m_app.scroll.listMoved, m_app.sessions);
    if (!session)
        return;
    m_app.currentSession = session;
    if (session->sessionID != 0)
        goSession();
}

void ScheduleScreen::goSession() {
    Element* list = m_app.element(kList);
    const double listY = list ? list->y() : m_app.savedScrollY;
    removeSessionListLO();
    m_app.savedScrollY = listY;
    m_app.sessionDetailsReturn = QStringLiteral("schedule");
    m_app.showScreen(QStringLiteral("details"));
}

void ScheduleScreen::removeSessionListLO() {
    m_arrows.detach();
    if (Element* list = m_app.element(kList))
        m_app.scroller.detach(list, kScrollHandlers);
    clearSessionItems();
}

void ScheduleScreen::exitScheduleScreen() {
    removeSessionListLO();
    m_app.savedScrollY = 0;
    m_app.showScreen(QStringLiteral("main"));
}
