#include "FavoritesScreen.h"

#include "Services.h"
#include "SessionRows.h"
#include "app/ConferenceApp.h"

using platform::Element;
using platform::InputKind;
using platform::TouchEvent;

namespace {
const QString kList = QStringLiteral("sessionList_mc");
const QString kScrollHandlers = QStringLiteral("favoriteSessionList");
} // namespace

FavoritesScreen::FavoritesScreen(ConferenceApp& app)
    : m_app(app)
    , m_arrows(app, QStringLiteral("previousFavDay"), QStringLiteral("nextFavDay"),
               [this](int step) { changeDay(step); }) {}

void FavoritesScreen::enter() {
    m_app.favDay = m_app.currentDay;
    m_app.favoriteCount = 0;
    initFavoriteScreen();
}

void FavoritesScreen::initFavoriteScreen() {
    m_app.screenID = QStringLiteral("favorites");
    displayFavDayName();
    m_arrows.attach();
    if (Element* help = m_app.element(QStringLiteral("favoriteHelp_mc")))
        help->setX(help->x() + (m_app.theAppWidth - 480) / 2);
    if (Element* list = m_app.element(kList))
        m_app.scroller.attach(list, ScrollRow::Favorites, kScrollHandlers);
    displayFavoriteSessions();
    m_app.clearFocus();
}

void FavoritesScreen::displayFavDayName() {
    m_arrows.showDay(static_cast<int>(m_app.favDay));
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

void FavoritesScreen::changeDay(int step) {
    m_app.favDay = DayArrows::stepped(static_cast<int>(m_app.favDay), step, static_cast<int>(m_app.dayCount));
    displayFavDayName();
    clearFavoriteSessionItems();
    displayFavoriteSessions();
}

void FavoritesScreen::clearFavoriteSessionItems() {
    if (Element* list = m_app.element(kList))
        removeSessionRows(*list, static_cast<int>(m_app.favoriteCount),
                          QStringLiteral("favoriteSessionSelect"));
}

void FavoritesScreen::favoriteSessionSelect(TouchEvent& tap) {
    SessionVO* session = tappedSession(tap, m_app.scroll.listMoved, m_app.sessions);
    if (!session)
        return;
    m_app.currentSession = session;
    if (session->sessionID != 0)
        goFavoriteSession();
}

void FavoritesScreen::goFavoriteSession() {
    removeFavoriteLO();
    m_app.sessionDetailsReturn = QStringLiteral("favorites");
    m_app.showScreen(QStringLiteral("details"));
}

void FavoritesScreen::removeFavoriteLO() {
    m_arrows.detach();
    if (Element* list = m_app.element(kList))
        m_app.scroller.detach(list, kScrollHandlers);
}

void FavoritesScreen::exitFavoritesScreen() {
    removeFavoriteLO();
    m_app.showScreen(QStringLiteral("main"));
}
