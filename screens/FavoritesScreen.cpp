#include "FavoritesScreen.h"

#include "ScreenContext.h"
#include "Services.h"
#include "SessionRows.h"

using platform::Element;
using platform::InputKind;
using platform::TouchEvent;

namespace {
const QString kList = QStringLiteral("sessionList_mc");
const QString kHelp = QStringLiteral("favoriteHelp_mc");
const QString kScrollHandlers = QStringLiteral("favoriteSessionList");
} // namespace

FavoritesScreen::FavoritesScreen(ScreenContext& context)
    : m_context(context)
    , m_needs{QStringLiteral("favorites"), false, DayArrows::kElements}
    , m_arrows(context, QStringLiteral("previousFavDay"), QStringLiteral("nextFavDay"),
               [this](int step) { changeDay(step); }) {
    m_needs.elements.push_back({kList, platform::ElementKind::Group});
    m_needs.elements.push_back({kHelp});
}

void FavoritesScreen::enter() {
    m_favDay = m_context.shared().currentDay;
    m_favoriteCount = 0;
    initFavoriteScreen();
}

void FavoritesScreen::initFavoriteScreen() {
    displayFavDayName();
    m_arrows.attach();
    m_context.scroller().attach(&m_context.element(kList), ScrollRow::Favorites, kScrollHandlers);
    displayFavoriteSessions();
    m_context.clearFocus();
}

void FavoritesScreen::displayFavDayName() {
    m_arrows.showDay(static_cast<int>(m_favDay));
}

void FavoritesScreen::displayFavoriteSessions() {
    Element& list = m_context.element(kList);
    list.setY(180);
    std::vector<SessionVO>* day = &m_context.data().day(static_cast<int>(m_favDay));
    m_context.shared().sessions = day;
    // The k-th row shows the k-th favourite of the day; its index is the record's position.
    m_favorites.clear();
    for (std::size_t i = 0; i < day->size(); ++i) {
        if ((*day)[i].favorite)
            m_favorites.push_back(i);
    }
    m_favoriteCount = static_cast<unsigned>(m_favorites.size());
    m_rows.fill(list, m_favorites.size(), m_context.height(), [this, day](std::size_t k) {
        const std::size_t i = m_favorites[k];
        // Every row here is a favourite: the star keeps its laid-out (shown) state.
        Element* row = buildSessionRow(m_context.services().layouts, m_context.width(), (*day)[i],
                                       static_cast<int>(i), false);
        row->setName(QStringLiteral("session") + QString::number(k));
        row->listen(InputKind::Tap, "favoriteSessionSelect",
                    [this](TouchEvent& t) { favoriteSessionSelect(t); });
        row->setPos(0, 100.0 * static_cast<double>(k));
        return row;
    });
    m_context.scroller().setBounds(ScrollRow::Favorites,
                                   {m_favoriteCount, 0, m_context.width(), m_context.height()});
    m_context.element(kHelp).setShown(m_favoriteCount == 0);
}

void FavoritesScreen::relayout(QSizeF) {
    Element& list = m_context.element(kList);
    const double scrolled = list.y();
    clearFavoriteSessionItems();
    displayFavoriteSessions();
    list.setY(scrolled);
}

void FavoritesScreen::changeDay(int step) {
    m_favDay =
        DayArrows::stepped(static_cast<int>(m_favDay), step, static_cast<int>(m_context.shared().dayCount));
    displayFavDayName();
    clearFavoriteSessionItems();
    displayFavoriteSessions();
}

void FavoritesScreen::clearFavoriteSessionItems() {
    m_rows.clear();
}

void FavoritesScreen::favoriteSessionSelect(TouchEvent& tap) {
    SessionVO* session = tappedSession(tap, m_context.scroll().listMoved, m_context.shared().sessions);
    if (!session)
        return;
    m_context.shared().currentSession = session;
    if (session->sessionID != 0)
        goFavoriteSession();
}

void FavoritesScreen::goFavoriteSession() {
    removeFavoriteLO();
    m_context.shared().sessionDetailsReturn = QStringLiteral("favorites");
    m_context.showScreen(QStringLiteral("details"));
}

void FavoritesScreen::removeFavoriteLO() {
    m_arrows.detach();
    m_context.scroller().detach(&m_context.element(kList), kScrollHandlers);
}

void FavoritesScreen::exitFavoritesScreen() {
    removeFavoriteLO();
    m_context.showScreen(QStringLiteral("main"));
}
