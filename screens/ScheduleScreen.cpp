#include "ScheduleScreen.h"

#include "ConferenceDayTable.h"
#include "Services.h"
#include "SessionRows.h"
#include "app/ConferenceApp.h"
#include "display/Layouts.h"
#include "display/TextField.h"
#include "scrolling/KineticScroller.h"

using platform::Element;
using platform::InputKind;
using platform::TouchEvent;

namespace {
const QString kList = QStringLiteral("sessionList_mc");
const QString kPrevious = QStringLiteral("previousDayBtn_mc");
const QString kNext = QStringLiteral("nextDayBtn_mc");
const QString kScrollHandlers = QStringLiteral("sessionList");
constexpr double kListTop = 180;
} // namespace

void ScheduleScreen::enter() {
    displayIndex = 0;
    initSessionScreen();
}

void ScheduleScreen::initSessionScreen() {
    m_app.screenID = QStringLiteral("schedule");
    displayDayName();
    const double w = m_app.theAppWidth;
    if (Element* next = m_app.element(kNext))
        next->setX(w - 64);
    if (Element* day = m_app.element(QStringLiteral("day_txt")))
        day->setX(day->x() + (w - 480) / 2);
    if (Element* band = m_app.element(QStringLiteral("dayHeaderBand")))
        band->setWidth(w);
    for (const QString& arrow : {kPrevious, kNext}) {
        if (Element* e = m_app.element(arrow))
            e->listen(InputKind::TouchBegin, "dayChangePress", [this](TouchEvent& t) { dayChangePress(t); });
    }
    if (Element* e = m_app.element(kPrevious))
        e->listen(InputKind::TouchEnd, "previousDay", [this](TouchEvent& t) { previousDay(t); });
    if (Element* e = m_app.element(kNext))
        e->listen(InputKind::TouchEnd, "nextDay", [this](TouchEvent& t) { nextDay(t); });
    if (Element* list = m_app.element(kList))
        m_app.scroller.attach(list, ScrollRow::Schedule, kScrollHandlers);
    displaySessions();
    m_app.clearFocus();
}

void ScheduleScreen::displayDayName() {
    if (auto* day = qobject_cast<platform::TextField*>(m_app.element(QStringLiteral("day_txt")))) {
        day->setText(QString::fromLatin1(conferenceDay(m_app.currentDay).longLabel));
        day->setBold(true);
    }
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

void ScheduleScreen::dayChangePress(TouchEvent& touch) {
    m_app.itemPress = touch.currentTarget;
}

void ScheduleScreen::previousDay(TouchEvent& touch) {
    if (m_app.itemPress == touch.currentTarget)
        changeDay(-1);
}

void ScheduleScreen::nextDay(TouchEvent& touch) {
    if (m_app.itemPress == touch.currentTarget)
        changeDay(+1);
}

void ScheduleScreen::changeDay(int step) {
    m_app.itemPress = nullptr;
    m_app.currentDay += step;
    if (m_app.currentDay < 0)
        m_app.currentDay = static_cast<int>(m_app.dayCount);
    else if (m_app.currentDay > static_cast<int>(m_app.dayCount))
        m_app.currentDay = 0;
    displayDayName();
    m_app.savedScrollY = 180;
    clearSessionItems();
    displaySessions();
}

void ScheduleScreen::clearSessionItems() {
    Element* list = m_app.element(kList);
    if (!list)
        return;
    for (int k = 0; k < displayIndex; ++k) {
        if (Element* row = list->child(QStringLiteral("session") + QString::number(k))) {
            row->unlisten(InputKind::Tap, "sessionSelect");
            list->removeChild(row);
        }
    }
}

void ScheduleScreen::sessionSelect(TouchEvent& tap) {
    if (m_app.scroll.listMoved)
        return;
    tap.stopPropagation();
    const int index = tap.currentTarget->attribute(QStringLiteral("index"));
    if (!m_app.sessions || index < 0 || index >= static_cast<int>(m_app.sessions->size()))
        return;
    m_app.currentSession = &(*m_app.sessions)[static_cast<std::size_t>(index)];
    if (m_app.currentSession->sessionID == 0)
        return;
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
    if (Element* e = m_app.element(kPrevious)) {
        e->unlisten(InputKind::TouchBegin, "dayChangePress");
        e->unlisten(InputKind::TouchEnd, "previousDay");
    }
    if (Element* e = m_app.element(kNext)) {
        e->unlisten(InputKind::TouchBegin, "dayChangePress");
        e->unlisten(InputKind::TouchEnd, "nextDay");
    }
    if (Element* list = m_app.element(kList))
        m_app.scroller.detach(list, kScrollHandlers);
    clearSessionItems();
}

void ScheduleScreen::exitScheduleScreen() {
    removeSessionListLO();
    m_app.savedScrollY = 0;
    m_app.showScreen(QStringLiteral("main"));
}
