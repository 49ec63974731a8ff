/*
 * Shows the rows that nowAndNext picks for the clock's time and keeps them current with a single
 * one-shot timer. Each refresh runs through displayNow, which replaces m_shown, has displayRows
 * rebuild the rows from it and starts the timer for the next change; the timer's callback then
 * calls displayNow again. Building rows, handling taps and describing the state all read m_shown,
 * so a row's number k holds only for the latest refresh. Leaving by a tap or by Back runs
 * removeNowLO first, while the list can still be looked up as part of the screen on show.
 */
#include "NowAndNextScreen.h"

#include "ListHeading.h"
#include "RowIndex.h"
#include "ScreenContext.h"
#include "SessionRows.h"
#include "SessionTimes.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "system/Settings.h"

#include <QJsonArray>
#include <algorithm>

using platform::Element;
using platform::InputKind;
using platform::Needed;
using platform::TextField;
using platform::TouchEvent;

namespace {

struct NowLayout : platform::LayoutNeeds {
    NowLayout()
        : LayoutNeeds{QStringLiteral("now")} {}
    Needed<Element> list{*this, "nowList_mc"};
};
const NowLayout kLayout;

struct StatusLayout : platform::LayoutNeeds {
    StatusLayout()
        : LayoutNeeds{QStringLiteral("nowStatus"), true} {}
    Needed<TextField> text{*this, "nowStatus_txt"};
};
const StatusLayout kStatus;

const QString kScrollHandlers = QStringLiteral("nowList");
const QString kNowSessionSelect = QStringLiteral("nowSessionSelect");
// A heading above the rows when there is one; each row is its line over the schedule's row.
constexpr double kHeadingHeight = 40;
constexpr double kStatusHeight = 30;
constexpr double kSessionHeight = 100;
// The session row sits at y 30 inside its row, under the status line, so each row takes 30 + 100 =
// 130.
constexpr double kRowHeight = kStatusHeight + kSessionHeight;

} // namespace

const platform::LayoutNeeds& NowAndNextScreen::needs() const {
    return kLayout;
}

std::vector<const platform::LayoutNeeds*> NowAndNextScreen::symbols() const {
    return {&listHeadingNeeds(), &kStatus, &sessionRowNeeds()};
}

void NowAndNextScreen::describe(QJsonObject& state, bool onShow) const {
    if (!onShow) {
        state[QStringLiteral("now")] = QJsonValue();
        return;
    }
    // The rows on show, with their minutes at the clock's time: the line of a session running
    // now names its end and stands until then, while its minutes count down.
    const NowAndNext current = nowAndNext(m_context.programme(), m_context.now(),
                                          conferenceZone(m_context.settings().conferenceTimeZone));
    QJsonArray sessions;
    for (const NowAndNextRow& row : m_shown.rows) {
        // Rows are matched by day and index, which together name a session in the programme. A
        // shown row that the fresh result no longer holds keeps the minutes it was built with.
        const auto same =
            std::find_if(current.rows.cbegin(), current.rows.cend(),
                         [&](const NowAndNextRow& r) { return r.day == row.day && r.index == row.index; });
        sessions.append(QJsonObject{{"sessionID", static_cast<qint64>(row.sessionID)},
                                    {"status", row.status == NowAndNextRow::Status::Now ? "now" : "next"},
                                    {"minutes", same != current.rows.cend() ? same->minutes : row.minutes}});
    }
    state[QStringLiteral("now")] = QJsonObject{{"sessions", sessions}};
}

void NowAndNextScreen::enter() {
    initNowAndNext();
}

void NowAndNextScreen::initNowAndNext() {
    Element& list = m_context.element(kLayout.list);
    m_context.scroll(list, ScrollRow::Now, kScrollHandlers);
    displayNow();
    // Reading m_returnY also empties it, so a kept position serves one showing only. It is applied
    // after displayNow, which puts the list back at the y it found.
    if (const std::optional<double> y = std::exchange(m_returnY, std::nullopt))
        list.setY(*y);
    m_context.clearFocus();
}

void NowAndNextScreen::displayNow() {
    // When the screen is entered again without having been left through its exit, the earlier
    // showing's timer may still be pending. Cancelling it here keeps at most one timer running.
    if (const std::optional<platform::TimerId> timer = std::exchange(m_timer, std::nullopt))
        m_context.cancelTimer(*timer);
    const QDateTime now = m_context.now();
    m_shown = nowAndNext(m_context.programme(), now, conferenceZone(m_context.settings().conferenceTimeZone));
    Element& list = m_context.element(kLayout.list);
    // The y is read before the rows are rebuilt and set again afterwards, so a refresh by the
    // timer leaves the list where the reader scrolled it.
    const double scrolled = list.y();
    displayRows();
    list.setY(scrolled);
    // Without a valid next change no timer is started, and these rows stand until the screen is
    // entered again.
    if (!m_shown.nextChange.isValid())
        return;
    // The next change, on the clock: a minute counted down, a start, an end. A showing left
    // for another screen without this one's exit (an extra over it) lets its timer run out.
    const qint64 wait = std::max<qint64>(0, now.msecsTo(m_shown.nextChange));
    m_timer =
        m_context.startOneShot(static_cast<int>(std::min<qint64>(wait, std::numeric_limits<int>::max())),
                               [this, showing = m_context.stage().showing()] {
                                   // The timer has run, so its id is dropped before displayNow
                                   // could cancel it. The showing was noted when the timer was
                                   // started; once another has taken its place, nothing is drawn
                                   // and no new timer is set.
                                   m_timer.reset();
                                   if (m_context.stage().isOnShow(showing))
                                       displayNow();
                               });
}

// Lists the top of each row for the row window, the heading included. With a heading and three
// sessions the tops are 0, 40, 170 and 300 and the span is 430; without the heading they are 0,
// 130 and 260 and the span is 390.
void NowAndNextScreen::displayRows() {
    Element& list = m_context.element(kLayout.list);
    std::vector<double> tops;
    double span = 0;
    if (!m_shown.heading.isEmpty()) {
        tops.push_back(span);
        span += kHeadingHeight;
    }
    for (qsizetype i = 0; i < m_shown.rows.size(); ++i) {
        tops.push_back(span);
        span += kRowHeight;
    }
    // Counted before tops is moved into the row window, because the scroll bounds below still need
    // the number.
    const std::size_t count = tops.size();
    m_rows.fillAt(list, std::move(tops), span, m_context.height(),
                  [this](std::size_t position) { return buildRow(position); });
    m_context.setScrollBounds(ScrollRow::Now, {count, 0, m_context.width(), m_context.height(), span});
}

// Here position counts the heading and k does not. With a heading, position 3 is session k = 2 and
// stands at 40 + 2 * 130 = 300, which must agree with the top that displayRows worked out for it.
Element* NowAndNextScreen::buildRow(std::size_t position) {
    const bool heading = !m_shown.heading.isEmpty();
    if (heading && position == 0) {
        return buildListHeading(m_context, QStringLiteral("nowHeading"), m_shown.heading);
    }
    const std::size_t k = heading ? position - 1 : position;
    const NowAndNextRow& shown = m_shown.rows[static_cast<qsizetype>(k)];
    const SessionVO& session = m_context.programme().day(shown.day)[static_cast<std::size_t>(shown.index)];
    auto* row = new Element(QStringLiteral("now") + QString::number(k));
    Element* status = m_context.buildSymbol(kStatus);
    TextField& line = kStatus.text.in(*status);
    line.setText(shown.line);
    if (shown.status == NowAndNextRow::Status::Now)
        line.setColor(QColor(0x1565C0), QStringLiteral("accent.blue"));
    row->addChild(status);
    Element* sessionRow = buildSessionRow(m_context, session, static_cast<std::size_t>(shown.index), true);
    sessionRow->setName(QStringLiteral("session") + QString::number(k));
    sessionRow->setY(kStatusHeight);
    row->addChild(sessionRow);
    // The outer element is made bare, not from a symbol, so its size has to be set by hand.
    row->setWidth(sessionRow->width());
    row->setHeight(kRowHeight);
    // The row tells its session by its position among the rows.
    setRowIndex(*row, k);
    row->listen(InputKind::Tap, kNowSessionSelect, [this](TouchEvent& t) { nowSessionSelect(t); });
    row->setPos(0, (heading ? kHeadingHeight : 0) + kRowHeight * static_cast<double>(k));
    return row;
}

// Rebuilds from m_shown without asking the clock, so the running timer still fits what is shown.
void NowAndNextScreen::relayout(QSizeF) {
    Element& list = m_context.element(kLayout.list);
    const double scrolled = list.y();
    displayRows();
    list.setY(scrolled);
}

void NowAndNextScreen::nowSessionSelect(TouchEvent& tap) {
    const std::optional<std::size_t> k =
        tappedRow(tap, m_context.listMoved(), static_cast<std::size_t>(m_shown.rows.size()));
    if (!k)
        return;
    const NowAndNextRow& chosen = m_shown.rows[static_cast<qsizetype>(*k)];
    m_context.selectSession(chosen.day, static_cast<std::size_t>(chosen.index));
    // A break or a lunch has nothing more to show, as on the schedule.
    if (m_context.currentSession().sessionID == 0)
        return;
    // The y has to be read before openSession, since looking up the list once another screen is on
    // show stops the app.
    m_returnY = m_context.element(kLayout.list).y();
    removeNowLO();
    m_context.openSession(ScreenId::Now);
}

// Undoes what entering set up: the timer, the scroll handlers under the same name, and the rows.
void NowAndNextScreen::removeNowLO() {
    if (const std::optional<platform::TimerId> timer = std::exchange(m_timer, std::nullopt))
        m_context.cancelTimer(*timer);
    m_context.stopScrolling(m_context.element(kLayout.list), kScrollHandlers);
    m_rows.clear();
}

void NowAndNextScreen::exitNowAndNext() {
    removeNowLO();
    m_context.returnFromExtra();
}
