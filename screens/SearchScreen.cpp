/*
 * Turns typed text into a request to the programme's search and draws the answer as one scrolling
 * list of headings, sessions and speakers. An edit goes through searchFor, which drops the earlier
 * request and starts another; the answer comes to showResults, which rebuilds m_items, and
 * displayResults places the rows from it. Result rows carry their position in m_items, so a tap
 * finds its item by that number. The query, the items and the list position outlive the layout,
 * and m_kept decides whether the next entry restores them or starts blank.
 */
#include "SearchScreen.h"

#include "ConferenceDayTable.h"
#include "ListHeading.h"
#include "RowIndex.h"
#include "ScreenContext.h"
#include "SearchQuery.h"
#include "SearchRecords.h"
#include "SessionRows.h"
#include "SpeakerRows.h"
#include "TextInput.h"
#include "display/Picture.h"
#include "display/Stage.h"
#include "display/TextField.h"

#include <QJsonArray>

using platform::Element;
using platform::InputKind;
using platform::Needed;
using platform::TextField;
using platform::TouchEvent;

namespace {

struct SearchLayout : platform::LayoutNeeds {
    SearchLayout()
        : LayoutNeeds{QStringLiteral("search")} {}
    Needed<Element> list{*this, "searchList_mc"};
    Needed<TextField> hint{*this, "searchHint_txt"};
    Needed<TextField> empty{*this, "searchEmpty_txt"};
    Needed<Element> recent{*this, "recentSearches_mc"};
    Needed<Element> recentList{*this, "recentList_mc"};
    Needed<Element> inputPlace{*this, "searchInputPlace"};
};
const SearchLayout kLayout;

struct RecentRowLayout : platform::LayoutNeeds {
    RecentRowLayout()
        : LayoutNeeds{QStringLiteral("recentSearchRow"), true} {}
    Needed<platform::Picture> down{*this, "down"};
    Needed<TextField> text{*this, "recentSearch_txt"};
};
const RecentRowLayout kRecentRow;

const QString kScrollHandlers = QStringLiteral("searchList");
const QString kResultSelect = QStringLiteral("resultSelect");
// The heights of the rows: a heading, a session row as the schedule's, a speaker row as the
// speakers list's.
constexpr double kHeadingHeight = 40;
constexpr double kSessionHeight = 100;
constexpr double kSpeakerHeight = 75;
constexpr double kRecentPitch = 56;
constexpr double kInputWidth = 460;

} // namespace

const platform::LayoutNeeds& SearchScreen::needs() const {
    return kLayout;
}

std::vector<const platform::LayoutNeeds*> SearchScreen::symbols() const {
    return {&listHeadingNeeds(), &kRecentRow, &sessionRowNeeds(), &speakerRowNeeds()};
}

// Headings are skipped, so a place in this array is not a position in m_items: a day heading, a
// session, the speakers heading and a speaker give two entries.
void SearchScreen::describe(QJsonObject& state, bool onShow) const {
    if (!onShow) {
        state[QStringLiteral("search")] = QJsonValue();
        return;
    }
    QJsonArray results;
    for (const Item& item : m_items) {
        if (item.kind == Item::Kind::Session)
            results.append(QJsonObject{
                {"kind", "session"},
                {"id", static_cast<qint64>(m_context.programme().day(item.day)[item.index].sessionID)}});
        else if (item.kind == Item::Kind::Speaker)
            results.append(QJsonObject{
                {"kind", "speaker"},
                {"id", static_cast<qint64>(m_context.programme().speakers[item.index].speaker_id)}});
    }
    state[QStringLiteral("search")] = QJsonObject{{"query", m_query}, {"results", results}};
}

void SearchScreen::enter() {
    initSearch();
}

void SearchScreen::initSearch() {
    m_searchTextInput =
        new TextInput(m_context.widgets(), QStringLiteral("Sessions and speakers"), kInputWidth);
    m_searchTextInput->setName(QStringLiteral("searchTextInput"));
    m_searchTextInput->setAccessibleName(QStringLiteral("Search sessions and speakers"));
    m_context.element(kLayout.inputPlace).addChild(m_searchTextInput);
    m_searchTextInput->whenEdited([this] { queryEdited(); });
    m_context.scroll(m_context.element(kLayout.list), ScrollRow::Search, kScrollHandlers);
    if (m_kept) {
        // Back from a result (or from an extra opened over the search): the same query and
        // results, where the list was.
        m_searchTextInput->setTypedText(m_query);
        displayResults();
        m_context.element(kLayout.list).setY(m_listY);
        // A search still on its way when the screen was left is asked again.
        if (!m_answered)
            searchFor(m_query);
    } else {
        m_query.clear();
        m_items.clear();
        m_answered = false;
        displayResults();
    }
    // Set on entry rather than on leaving: whatever way leads out, the search is kept unless
    // exitSearch clears this.
    m_kept = true;
    displayHelp();
    m_searchTextInput->takeFocus();
}

void SearchScreen::queryEdited() {
    m_query = m_searchTextInput->getText();
    searchFor(m_query);
}

void SearchScreen::searchFor(const QString& typed) {
    // Deleting the old request also ends its connection, so an answer to earlier text cannot
    // replace a later one. With no request the QPointer is null, and deleting null does nothing.
    delete m_pending.data();
    m_answered = false;
    if (!searchExpression(typed)) {
        // Too short to search for (or only blanks): nothing found, and the hint.
        m_items.clear();
        displayResults();
        displayHelp();
        return;
    }
    // The results for what was typed before stay until these come.
    m_pending = m_context.search(typed);
    // The showing is noted when the request starts, so the answer is used only while that same
    // showing is still on. With m_pending as the context, the lambda goes when the request does.
    QObject::connect(m_pending, &SearchRequest::found, m_pending,
                     [this, showing = m_context.stage().showing()](const SearchResults& results) {
                         if (m_context.stage().isOnShow(showing))
                             showResults(results);
                     });
}

// Flattens the hits into rows and relies on the order they come in: a day heading is added when
// the day differs from that of the last session kept, and one speakers heading before the first
// speaker. Session hits of days 0, 0 and 1 give heading, session, session, heading, session.
void SearchScreen::showResults(const SearchResults& results) {
    const SearchRecords& records = m_context.searchRecords();
    m_items.clear();
    int day = -1;
    bool speakers = false;
    for (const SearchHit& hit : results.hits) {
        if (hit.kind == SearchHit::Kind::Session) {
            // A hit without a session record is passed over before its heading is added, so no day
            // heading stands alone.
            const SessionVO* session = records.session(hit);
            if (!session)
                continue;
            if (hit.day != day) {
                day = hit.day;
                m_items.push_back({Item::Kind::DayHeading, day});
            }
            // The subtraction gives the position in the day list only if the record points into
            // this same vector, not to a copy.
            const std::vector<SessionVO>& list = m_context.programme().day(day);
            m_items.push_back({Item::Kind::Session, day, static_cast<std::size_t>(session - list.data())});
        } else if (const SpeakerVO* speaker = records.speaker(hit)) {
            if (!speakers) {
                speakers = true;
                m_items.push_back({Item::Kind::SpeakersHeading});
            }
            m_items.push_back({Item::Kind::Speaker, -1,
                               static_cast<std::size_t>(speaker - m_context.programme().speakers.data())});
        }
    }
    // Set even when there were no hits: from here on an empty m_items means that nothing matched,
    // not that an answer is due.
    m_answered = true;
    m_context.element(kLayout.list).setY(scrollLimits(ScrollRow::Search).topRest);
    displayResults();
    displayHelp();
}

// Stacks the rows by adding up their heights: a heading, two sessions, the speakers heading and a
// speaker get the tops 0, 40, 140, 240 and 280, and the span is 355. Each top is also stored in
// its item, because buildItem places the row from there.
void SearchScreen::displayResults() {
    Element& list = m_context.element(kLayout.list);
    std::vector<double> tops;
    tops.reserve(m_items.size());
    double span = 0;
    for (Item& item : m_items) {
        item.top = span;
        tops.push_back(span);
        span += item.kind == Item::Kind::Session   ? kSessionHeight
                : item.kind == Item::Kind::Speaker ? kSpeakerHeight
                                                   : kHeadingHeight;
    }
    // The builder reads m_items by position when it is called, so a change to m_items has to be
    // followed by displayResults.
    m_rows.fillAt(list, std::move(tops), span, m_context.height(),
                  [this](std::size_t position) { return buildItem(position); });
    m_context.setScrollBounds(ScrollRow::Search,
                              {m_items.size(), 0, m_context.width(), m_context.height(), span});
}

Element* SearchScreen::buildItem(std::size_t position) {
    const Item& item = m_items[position];
    const ConferenceData& programme = m_context.programme();
    Element* row = nullptr;
    switch (item.kind) {
    case Item::Kind::DayHeading:
    case Item::Kind::SpeakersHeading:
        row = buildListHeading(m_context, QStringLiteral("heading") + QString::number(position),
                               item.kind == Item::Kind::DayHeading
                                   ? QString::fromUtf8(conferenceDay(item.day).longLabel)
                                   : QStringLiteral("Speakers"));
        break;
    case Item::Kind::Session:
        row = buildSessionRow(m_context, programme.day(item.day)[item.index], item.index, true);
        row->setName(QStringLiteral("session") + QString::number(position));
        break;
    case Item::Kind::Speaker:
        row = buildSpeakerRow(m_context, programme.speakers[item.index], item.index);
        row->setName(QStringLiteral("speaker_") + QString::number(position));
        break;
    }
    if (item.kind == Item::Kind::Session || item.kind == Item::Kind::Speaker) {
        // The row tells its item by its position among the results.
        setRowIndex(*row, position);
        row->listen(InputKind::Tap, kResultSelect, [this](TouchEvent& t) { resultSelect(t); });
    }
    row->setPos(0, item.top);
    return row;
}

// Works from m_query, m_answered and m_items, so it must run after they are set. When it runs with
// an answer still due, neither the hint nor the text for no results is shown.
void SearchScreen::displayHelp() {
    const bool searchable = searchExpression(m_query).has_value();
    m_context.element(kLayout.hint).setShown(!searchable);
    TextField& empty = m_context.element(kLayout.empty);
    empty.setShown(searchable && m_answered && m_items.empty());
    if (empty.isShown())
        empty.setText(
            QStringLiteral("No sessions or speakers match \u201C%1\u201D").arg(m_query.simplified()));
    displayRecentSearches();
}

void SearchScreen::displayRecentSearches() {
    Element& recent = m_context.element(kLayout.recent);
    Element& list = m_context.element(kLayout.recentList);
    list.removeAllChildren();
    const QStringList queries = m_context.recentSearches();
    // The test is for an empty query, not a short one: a single typed blank hides these searches
    // though the hint is still shown.
    recent.setShown(m_query.isEmpty() && !queries.isEmpty());
    if (!recent.isShown())
        return;
    for (qsizetype i = 0; i < queries.size(); ++i) {
        Element* row = m_context.buildSymbol(kRecentRow);
        row->setName(QStringLiteral("recent") + QString::number(i));
        setRowIndex(*row, static_cast<std::size_t>(i));
        kRecentRow.text.in(*row).setText(queries[i]);
        row->listen(InputKind::TouchBegin, QStringLiteral("recentPressed"),
                    [](TouchEvent& t) { kRecentRow.down.in(*t.currentTarget).show(); });
        row->listen(InputKind::TouchEnd, QStringLiteral("recentReleased"),
                    [](TouchEvent& t) { kRecentRow.down.in(*t.currentTarget).hide(); });
        row->listen(InputKind::Tap, QStringLiteral("recentSelect"),
                    [this](TouchEvent& t) { recentSelect(t); });
        row->setPos(0, kRecentPitch * static_cast<double>(i));
        list.addChild(row);
    }
}

// The list's position is read before the refill and put back after it, so that a change of size
// does not lose the reader's place.
void SearchScreen::relayout(QSizeF) {
    Element& list = m_context.element(kLayout.list);
    const double scrolled = list.y();
    displayResults();
    list.setY(scrolled);
}

void SearchScreen::resultSelect(TouchEvent& tap) {
    const std::optional<std::size_t> position = tappedRow(tap, m_context.listMoved(), m_items.size());
    if (position)
        goResult(m_items[*position]);
}

// The searches are fetched again and the row's index is checked against their present number, as
// the row was numbered when it was built. displayHelp is called here because searchFor does so
// only for text too short to search; with m_query filled it hides the recent searches at once.
void SearchScreen::recentSelect(TouchEvent& tap) {
    tap.stopPropagation();
    const QStringList queries = m_context.recentSearches();
    const std::optional<std::size_t> row =
        rowIndex(*tap.currentTarget, static_cast<std::size_t>(queries.size()));
    if (!row)
        return;
    m_query = queries[static_cast<qsizetype>(*row)];
    m_searchTextInput->setTypedText(m_query);
    searchFor(m_query);
    displayHelp();
}

void SearchScreen::goResult(const Item& item) {
    if (item.kind == Item::Kind::Session) {
        // Selecting comes first because the check below reads the current session. When that check
        // returns, the search stays as it is, with nothing recorded or taken down.
        m_context.selectSession(item.day, item.index);
        // A break or a lunch has nothing more to show, as on the schedule.
        if (m_context.currentSession().sessionID == 0)
            return;
    }
    m_context.keepRecentSearch(m_query);
    m_listY = m_context.element(kLayout.list).y();
    // item can refer into m_items, so a copy is used from here on, through the teardown and the
    // opening of the next screen.
    const Item chosen = item;
    removeSearchLO();
    if (chosen.kind == Item::Kind::Session)
        m_context.openSession(ScreenId::Search);
    else
        m_context.openSpeaker(chosen.index, ScreenId::Search);
}

// Undoes what initSearch attached and ends the pending request, but leaves m_query, m_items and
// m_answered for a later entry. After a request is cut off, m_answered is still false, which is
// how initSearch knows to ask again.
void SearchScreen::removeSearchLO() {
    delete m_pending.data();
    m_context.stopScrolling(m_context.element(kLayout.list), kScrollHandlers);
    m_rows.clear();
    m_searchTextInput->whenEdited({});
    m_searchTextInput = nullptr;
}

// Leaving while an answer is due records nothing, even with rows of an earlier query still on
// show.
void SearchScreen::exitSearch() {
    // A search left with what it found on show counts as one of the last searches.
    if (m_answered && !m_items.empty())
        m_context.keepRecentSearch(m_query);
    m_kept = false;
    removeSearchLO();
    m_context.returnFromExtra();
}
