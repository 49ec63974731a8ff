#include "FavoritesScreen.h"

#include "ConferenceDayTable.h"
#include "Services.h"
#include "SessionRows.h"
#include "app/ConferenceApp.h"
#include "display/TextField.h"

using platform::Element;
using platform::InputKind;
using platform::TouchEvent;

namespace {
const QString kList = QStringLiteral("sessionList_mc");
const QString kPrevious = QStringLiteral("previousDayBtn_mc");
const QString kNext = QStringLiteral("nextDayBtn_mc");
const QString kScrollHandlers = QStringLiteral("favoriteSessionList");
} // namespace

void FavoritesScreen::enter() {
    m_app.favDay = m_app.currentDay;
    m_app.favoriteCount = 0;
    initFavoriteScreen();
}

void FavoritesScreen::initFavoriteScreen() {
    m_app.screenID = QStringLiteral("favorites");
    displayFavDayName();
    const double w = m_app.theAppWidth;
    if (Element* next = m_app.element(kNext))
        next->setX(w - 64);
    if (Element* day = m_app.element(QStringLiteral("day_txt")))
        day->setX(day->x() + (w - 480) / 2);
    if (Element* band = m_app.element(QStringLiteral("dayHeaderBand")))
        band->setWidth(w);
    if (Element* help = m_app.element(QStringLiteral("favoriteHelp_mc")))
        help->setX(help->x() + (w - 480) / 2);
    for (const QString& arrow : {kPrevious, kNext}) {
        if (Element* e = m_app.element(arrow))
            e->listen(InputKind::TouchBegin, "dayChangePress", [this](TouchEvent& t) { dayChangePress(t); });
    }
    if (Element* e = m_app.element(kPrevious))
        e->listen(InputKind::TouchEnd, "previousFavDay", [this](TouchEvent& t) { previousFavDay(t); });
    if (Element* e = m_app.element(kNext))
        e->listen(InputKind::TouchEnd, "nextFavDay", [this](TouchEvent& t) { nextFavDay(t); });
    if (Element* list = m_app.element(kList))
        m_app.scroller.attach(list, ScrollRow::Favorites, kScrollHandlers);
    displayFavoriteSessions();
    m_app.clearFocus();
}

void FavoritesScreen::displayFavDayName() {
    if (auto* day = qobject_cast<platform::TextField*>(m_app.element(QStringLiteral("day_txt")))) {
        day->setText(QString::fromLatin1(conferenceDay(static_cast<int>(m_app.favDay)).longLabel));
        day->setBold(true);
    }
}

void FavoritesScreen::displayFavoriteSessions() {
    Element* list = m_app.element(kList);
    if (!list)
        return;
    m_app.favoriteCount = 0;
    m_app.sessions = &m_app.data.day(static_cast<int>(m_app.favDay));
    const std::vector<SessionVO>& sessions = *m_app.sessions;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (!sessions[i].favorite)
            continue;
        const unsigned k = m_app.favoriteCount++;
        // Every row here is a favourite: the star keeps its laid-out (shown) state.
        Element* row = buildSessionRow(m_app.services.layouts, sessions[i], static_cast<int>(i), false);
        row->setName(QStringLiteral("session") + QString::number(k));
        adaptSessionRow(*row, m_app.theAppWidth);
        row->listen(InputKind::Tap, "favoriteSessionSelect",
                    [this](TouchEvent& t) { favoriteSessionSelect(t); });
        row->setPos(0, 100.0 * k);
        list->addChild(row);
    }
    m_app.scroller.setBounds(ScrollRow::Favorites,
                             {m_app.favoriteCount, 0, m_app.theAppWidth, m_app.theAppHeight});
    list->setY(180);
    if (Element* help = m_app.element(QStringLiteral("favoriteHelp_mc")))
        help->setShown(m_app.favoriteCount == 0);
}

void FavoritesScreen::dayChangePress(TouchEvent& touch) {
    m_app.itemPress = touch.currentTarget;
}

void FavoritesScreen::previousFavDay(TouchEvent& touch) {
    if (m_app.itemPress == touch.currentTarget)
        changeDay(-1);
}

void FavoritesScreen::nextFavDay(TouchEvent& touch) {
    if (m_app.itemPress == touch.currentTarget)
        changeDay(+1);
}

void FavoritesScreen::changeDay(int step) {
    m_app.itemPress = nullptr;
    m_app.favDay += step;
    if (m_app.favDay < 0)
        m_app.favDay = m_app.dayCount;
    else if (m_app.favDay > m_app.dayCount)
        m_app.favDay = 0;
    displayFavDayName();
    clearFavoriteSessionItems();
    displayFavoriteSessions();
}

void FavoritesScreen::clearFavoriteSessionItems() {
    Element* list = m_app.element(kList);
    if (!list)
        return;
    for (unsigned k = 0; k < m_app.favoriteCount; ++k) {
        if (Element* row = list->child(QStringLiteral("session") + QString::number(k))) {
            row->unlisten(InputKind::Tap, "favoriteSessionSelect");
            list->removeChild(row);
        }
    }
}

void FavoritesScreen::favoriteSessionSelect(TouchEvent& tap) {
    if (m_app.scroll.listMoved)
        return;
    tap.stopPropagation();
    const int index = tap.currentTarget->attribute(QStringLiteral("index"));
    if (!m_app.sessions || index < 0 || index >= static_cast<int>(m_app.sessions->size()))
        return;
    m_app.currentSession = &(*m_app.sessions)[static_cast<std::size_t>(index)];
    if (m_app.currentSession->sessionID == 0)
        return;
    goFavoriteSession();
}

void FavoritesScreen::goFavoriteSession() {
    removeFavoriteLO();
    m_app.sessionDetailsReturn = QStringLiteral("favorites");
    m_app.showScreen(QStringLiteral("details"));
}

void FavoritesScreen::removeFavoriteLO() {
    if (Element* e = m_app.element(kPrevious)) {
        e->unlisten(InputKind::TouchBegin, "dayChangePress");
        e->unlisten(InputKind::TouchEnd, "previousFavDay");
    }
    if (Element* e = m_app.element(kNext)) {
        e->unlisten(InputKind::TouchBegin, "dayChangePress");
        e->unlisten(InputKind::TouchEnd, "nextFavDay");
    }
    if (Element* list = m_app.element(kList))
        m_app.scroller.detach(list, kScrollHandlers);
}

void FavoritesScreen::exitFavoritesScreen() {
    removeFavoriteLO();
    m_app.showScreen(QStringLiteral("main"));
}
