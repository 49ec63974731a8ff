#include "FavoritesScreen.h"

#include "ScreenContext.h"
#include "SessionRows.h"
#include "display/Picture.h"

using platform::Element;
using platform::InputKind;
using platform::TouchEvent;

namespace {

struct FavoritesLayout : SessionListLayout {
    FavoritesLayout()
        : SessionListLayout(QStringLiteral("favorites")) {}
    platform::Needed<platform::Picture> help{*this, "favoriteHelp_mc"};
};
const FavoritesLayout kLayout;

const QString kScrollHandlers = QStringLiteral("favoriteSessionList");
const QString kFavoriteSessionSelect = QStringLiteral("favoriteSessionSelect");

} // namespace

FavoritesScreen::FavoritesScreen(ScreenContext& context)
    : m_context(context)
    , m_arrows(context, kLayout.header, QStringLiteral("previousFavDay"), QStringLiteral("nextFavDay"),
               [this](int step) { changeDay(step); }) {}

const platform::LayoutNeeds& FavoritesScreen::needs() const {
    return kLayout;
}

std::vector<const platform::LayoutNeeds*> FavoritesScreen::symbols() const {
    return {&sessionRowNeeds()};
}

void FavoritesScreen::describe(QJsonObject& state, bool) const {
    state[QStringLiteral("favDay")] = m_favDay;
}

void FavoritesScreen::enter() {
    m_favDay = m_context.shared().currentDay;
    m_favoriteCount = 0;
    initFavoriteScreen();
}

void FavoritesScreen::initFavoriteScreen() {
    displayFavDayName();
    m_arrows.attach();
    m_context.scroll(m_context.element(kLayout.list), ScrollRow::Favorites, kScrollHandlers);
    displayFavoriteSessions();
    m_context.clearFocus();
}

void FavoritesScreen::displayFavDayName() {
    m_arrows.showDay(static_cast<int>(m_favDay));
}

void FavoritesScreen::displayFavoriteSessions() {
    Element& list = m_context.element(kLayout.list);
    list.setY(SessionListLayout::kListTop);
    const std::vector<SessionVO>& day = m_context.programme().day(static_cast<int>(m_favDay));
    // The k-th row shows the k-th favourite of the day; its index is the record's position.
    m_favorites.clear();
    for (std::size_t i = 0; i < day.size(); ++i) {
        if (day[i].favorite)
            m_favorites.push_back(i);
    }
    m_favoriteCount = static_cast<unsigned>(m_favorites.size());
    m_rows.fill(list, m_favorites.size(), m_context.height(), [this, &day](std::size_t k) {
        const std::size_t i = m_favorites[k];
        // Every row here is a favourite: the star keeps its laid-out (shown) state.
        Element* row = buildSessionRow(m_context, day[i], i, false);
        row->setName(QStringLiteral("session") + QString::number(k));
        row->listen(InputKind::Tap, kFavoriteSessionSelect,
                    [this](TouchEvent& t) { favoriteSessionSelect(t); });
        row->setPos(0, 100.0 * static_cast<double>(k));
        return row;
    });
    m_context.setScrollBounds(ScrollRow::Favorites,
                              {m_favoriteCount, 0, m_context.width(), m_context.height()});
    m_context.element(kLayout.help).setShown(m_favoriteCount == 0);
}

void FavoritesScreen::relayout(QSizeF) {
    Element& list = m_context.element(kLayout.list);
    const double scrolled = list.y();
    clearFavoriteSessionItems();
    displayFavoriteSessions();
    list.setY(scrolled);
}

QJsonObject FavoritesScreen::place() const {
    return {{QStringLiteral("favDay"), m_favDay}};
}

void FavoritesScreen::returnTo(const QJsonObject& place) {
    m_favDay = place.value(QStringLiteral("favDay")).toDouble(m_favDay);
    showFavDay();
}

void FavoritesScreen::changeDay(int step) {
    m_favDay = DayArrows::stepped(static_cast<int>(m_favDay), step);
    showFavDay();
}

void FavoritesScreen::showFavDay() {
    displayFavDayName();
    clearFavoriteSessionItems();
    displayFavoriteSessions();
}

void FavoritesScreen::clearFavoriteSessionItems() {
    m_rows.clear();
}

void FavoritesScreen::favoriteSessionSelect(TouchEvent& tap) {
    const int day = static_cast<int>(m_favDay);
    const std::optional<std::size_t> row =
        tappedRow(tap, m_context.listMoved(), m_context.programme().day(day).size());
    if (!row)
        return;
    m_context.selectSession(day, *row);
    if (m_context.currentSession().sessionID != 0)
        goFavoriteSession();
}

void FavoritesScreen::goFavoriteSession() {
    removeFavoriteLO();
    m_context.openSession(ScreenId::Favorites);
}

void FavoritesScreen::removeFavoriteLO() {
    m_arrows.detach();
    m_context.stopScrolling(m_context.element(kLayout.list), kScrollHandlers);
}

void FavoritesScreen::exitFavoritesScreen() {
    removeFavoriteLO();
    m_context.showScreen(ScreenId::Main);
}
