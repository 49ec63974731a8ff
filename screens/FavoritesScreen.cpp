/*
 * Shows the favourites of one day in two steps: displayFavoriteSessions gets the day's plan from
 * starredDay and works out the items and their tops, then the row window calls buildItem for a
 * position among them. m_plan, m_items and m_rows describe the same day and are refilled together,
 * so a change of day or of screen size clears the rows and displays them again. The arrow and
 * scroll handlers go on in initFavoriteScreen and come off in removeFavoriteLO, which opening a
 * session and exiting both call before they leave.
 */
#include "FavoritesScreen.h"

#include "ScreenContext.h"
#include "SessionRows.h"
#include "display/Picture.h"
#include "display/TextField.h"

#include <QJsonArray>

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

struct FreeTimeLayout : platform::LayoutNeeds {
    FreeTimeLayout()
        : LayoutNeeds{QStringLiteral("freeTime"), true} {}
    platform::Needed<platform::TextField> text{*this, "freeTime_txt"};
};
const FreeTimeLayout kFreeTime;

struct ClashLineLayout : platform::LayoutNeeds {
    ClashLineLayout()
        : LayoutNeeds{QStringLiteral("clashLine"), true} {}
    platform::Needed<platform::TextField> text{*this, "clashLine_txt"};
};
const ClashLineLayout kClashLine;

// A row, the line under a clashing row that says what it clashes with, and the thin line of free
// time between two rows.
constexpr double kRowHeight = 100;
constexpr double kClashLineHeight = 26;
constexpr double kFreeTimeHeight = 24;

// The scroll handlers are attached and removed under this one name, so both calls have to use it.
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
    return {&sessionRowNeeds(), &clashMarkNeeds(), &kFreeTime, &kClashLine};
}

void FavoritesScreen::describe(QJsonObject& state, bool onShow) const {
    state[QStringLiteral("favDay")] = m_favDay;
    // Off show the list is written as null, not as an empty array, which tells it from a day
    // without favourites. The day is written either way.
    if (!onShow) {
        state[QStringLiteral("favorites")] = QJsonValue();
        return;
    }
    QJsonArray favorites;
    for (const StarredSession& starred : m_plan.sessions) {
        QJsonArray clashes;
        // QJsonValue has no constructor for an unsigned 32-bit number, so the ID is widened to
        // qint64, which holds its whole range.
        for (const std::uint32_t id : starred.clashIDs)
            clashes.append(static_cast<qint64>(id));
        favorites.append(
            QJsonObject{{"sessionID", static_cast<qint64>(starred.sessionID)}, {"clashesWith", clashes}});
    }
    state[QStringLiteral("favorites")] = favorites;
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
    // A fill puts the list back at its top; relayout, which wants to keep the position, restores
    // it afterwards.
    list.setY(SessionListLayout::kListTop);
    const int day = static_cast<int>(m_favDay);
    const std::vector<SessionVO>& sessions = m_context.programme().day(day);
    // The k-th row shows the k-th favourite of the day, with its clashes, and the free time
    // after it stands below it.
    m_plan = starredDay(sessions, day);
    m_favorites.clear();
    for (const StarredSession& starred : m_plan.sessions)
        m_favorites.push_back(static_cast<std::size_t>(starred.index));
    m_favoriteCount = static_cast<unsigned>(m_favorites.size());
    m_items.clear();
    std::vector<double> tops;
    // top is where the next item goes; extra is the part of it that plain rows don't account for,
    // so top stays 100 times the rows so far plus extra. With three favourites, free time after
    // the first and a clash on the second, the rows stand at 0, 124 and 250 and the free line at
    // 100; top ends at 350 and extra at 24 + 26 = 50.
    double top = 0;
    double extra = 0;
    for (qsizetype k = 0; k < m_plan.sessions.size(); ++k) {
        const StarredSession& starred = m_plan.sessions[k];
        m_items.push_back({static_cast<std::size_t>(k), -1});
        tops.push_back(top);
        // The clash line is a child of its row, so it makes the row 126 pixels high and adds no
        // item of its own.
        const double below = starred.clashText.isEmpty() ? 0 : kClashLineHeight;
        top += kRowHeight + below;
        extra += below;
        for (qsizetype f = 0; f < m_plan.free.size(); ++f) {
            // Free time refers to its favourite by the index in the day's list, not by k: with
            // favourites at 2 and 5, an after of 5 belongs below row 1.
            if (m_plan.free[f].after != starred.index)
                continue;
            m_items.push_back({static_cast<std::size_t>(k), static_cast<int>(f)});
            tops.push_back(top);
            top += kFreeTimeHeight;
            extra += kFreeTimeHeight;
        }
    }
    // buildItem looks positions up in m_items, so that has to be complete here, with one entry for
    // each top.
    m_rows.fillAt(list, std::move(tops), top, m_context.height(),
                  [this, &sessions](std::size_t position) { return buildItem(sessions, position); });
    // The count covers the favourites alone; the clash and free time lines, which are not 100
    // pixels high, reach the bounds through extra.
    m_context.setScrollBounds(ScrollRow::Favorites,
                              {m_favoriteCount, 0, m_context.width(), m_context.height(), extra});
    // Set on each fill, so that stepping from an empty day to one with favourites hides the help
    // again.
    m_context.element(kLayout.help).setShown(m_favoriteCount == 0);
}

Element* FavoritesScreen::buildItem(const std::vector<SessionVO>& sessions, std::size_t position) {
    const Item& item = m_items[position];
    const StarredSession& starred = m_plan.sessions[static_cast<qsizetype>(item.favorite)];
    // A free time line gets no tap listener, so only the favourites' rows open anything.
    if (item.free >= 0) {
        Element* line = m_context.buildSymbol(kFreeTime);
        line->setName(QStringLiteral("free") + QString::number(item.favorite));
        kFreeTime.text.in(*line).setText(m_plan.free[item.free].text);
        line->setPos(0, m_rows.top(position));
        return line;
    }
    // The session is found by its index in the day's list, while the row's name below counts
    // favourites from 0.
    const auto i = static_cast<std::size_t>(starred.index);
    // Every row here is a favourite: the star keeps its laid-out (shown) state.
    Element* row = buildSessionRow(m_context, sessions[i], i, false);
    row->setName(QStringLiteral("session") + QString::number(item.favorite));
    if (!starred.clashText.isEmpty()) {
        markClash(m_context, *row);
        Element* clashLine = m_context.buildSymbol(kClashLine);
        kClashLine.text.in(*clashLine).setText(starred.clashText);
        clashLine->setPos(0, kRowHeight);
        row->addChild(clashLine);
    }
    row->listen(InputKind::Tap, kFavoriteSessionSelect, [this](TouchEvent& t) { favoriteSessionSelect(t); });
    row->setPos(0, m_rows.top(position));
    return row;
}

void FavoritesScreen::relayout(QSizeF) {
    Element& list = m_context.element(kLayout.list);
    // Read before the refill, which moves the list to its top.
    const double scrolled = list.y();
    clearFavoriteSessionItems();
    displayFavoriteSessions();
    list.setY(scrolled);
}

QJsonObject FavoritesScreen::place() const {
    return {{QStringLiteral("favDay"), m_favDay}};
}

void FavoritesScreen::returnTo(const QJsonObject& place) {
    // A place without a favDay number keeps the day already set.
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
    // The limit is the size of the whole day, not the number of favourites, because the result is
    // used as an index into the day's sessions.
    const std::optional<std::size_t> row =
        tappedRow(tap, m_context.listMoved(), m_context.programme().day(day).size());
    if (!row)
        return;
    m_context.selectSession(day, *row);
    // A session with ID 0 is not opened, and the screen then keeps its handlers.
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
