/*
 * Works out the rows, the heading and the next moment of change for one instant, keeping no state
 * between calls. `timedSessions` flattens the four day lists into one, in seconds that compare
 * directly with the current time. One pass then picks the sessions that run or start within the
 * hour and gathers the earliest change. Only if it picks none does the second part look for the
 * next sessions to come and give them a heading. `shown` points into `timed`, which points into
 * `data`, so neither may change while the rows are built.
 */
#include "NowAndNext.h"

#include "SessionTimes.h"
#include "TimeText.h"

#include <QLocale>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;

// A session with a start and an end, in seconds, in the schedule's order.
struct Timed {
    int day;
    int index;
    const SessionVO* session;
    qint64 start;
    qint64 end;
};

std::vector<Timed> timedSessions(const ConferenceData& data) {
    std::vector<Timed> out;
    const std::vector<SessionVO>* days[] = {&data.sundayData, &data.mondayData, &data.tuesdayData,
                                            &data.wednesdayData};
    for (int day = 0; day < 4; ++day) {
        const std::vector<SessionVO>& list = *days[day];
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Spans are in minutes: a start of 540 becomes 32400 seconds. A session without a span
            // is skipped but still counted by `i`, so the index remains its position in the day's
            // list.
            if (const std::optional<SessionSpan> span = sessionSpan(list[i].time, day))
                out.push_back(
                    {day, static_cast<int>(i), &list[i], span->start * kMinute, span->end * kMinute});
        }
    }
    return out;
}

// Whole minutes begun between two moments.
int minutesUntil(qint64 from, qint64 to) {
    // Adding 59 seconds before dividing rounds up: 60 seconds give 1 minute, 61 give 2.
    return static_cast<int>((to - from + kMinute - 1) / kMinute);
}

QString withRoom(const QString& text, const SessionVO& session) {
    return session.room.isEmpty() ? text : text + QStringLiteral(" · ") + session.room;
}

QString minuteText(qint64 seconds) {
    return programme_times::clockText(static_cast<int>(seconds / kMinute));
}

// The starred first, then by start, then as the schedule lists them.
void order(std::vector<const Timed*>& sessions) {
    // The sort is stable so that sessions equal in star and start keep the order `timedSessions`
    // gave them.
    std::stable_sort(sessions.begin(), sessions.end(), [](const Timed* a, const Timed* b) {
        if (a->session->favorite != b->session->favorite)
            return a->session->favorite;
        return a->start < b->start;
    });
}

QString headingFor(qint64 now, qint64 firstStart, bool begun) {
    const QDate today = conferenceDate(now);
    const QDate date = conferenceDate(firstStart);
    // This comes before the test for tomorrow, so on the eve of the first session the heading
    // still gives the full date. "Tomorrow" appears only once a session has begun.
    if (!begun && today < date)
        return QStringLiteral("Quillon 2012 starts on %1")
            .arg(QLocale(QLocale::English).toString(date, QStringLiteral("dddd d MMMM")));
    if (date == today)
        return QStringLiteral("Later today");
    if (date == today.addDays(1))
        return QStringLiteral("Tomorrow");
    return QStringLiteral("On %1").arg(
        QLocale(QLocale::English).toString(date, QStringLiteral("dddd d MMMM")));
}

} // namespace

NowAndNext nowAndNext(const ConferenceData& data, const QDateTime& moment, const QTimeZone& zone) {
    const std::vector<Timed> timed = timedSessions(data);
    const qint64 now = conferenceSeconds(moment, zone);
    NowAndNext out;
    std::vector<const Timed*> shown;
    std::optional<qint64> change;
    // Keeps the earliest moment after now. Moments already reached are dropped, so the loop can
    // offer them without checking.
    auto changesAt = [&change, now](qint64 at) {
        if (at > now && (!change || at < *change))
            change = at;
    };
    for (const Timed& t : timed) {
        // The start counts and the end does not: a session from 9:00 to 10:00 runs at 9:00 and is
        // gone at 10:00.
        if (t.start <= now && now < t.end) {
            shown.push_back(&t);
            // Its line names the end time and counts nothing down, so it needs no change at each
            // minute.
            changesAt(t.end);
        } else if (now < t.start && t.start <= now + kHour) {
            shown.push_back(&t);
            changesAt(t.start);
            changesAt(nextMinute(now));
        } else {
            // At 9:00, a session starting at 11:00 offers 10:00, when it comes within the hour.
            // For one already over this lies in the past and is ignored.
            changesAt(t.start - kHour);
        }
    }
    if (!shown.empty()) {
        order(shown);
        for (const Timed* t : shown) {
            if (t->start <= now)
                out.rows.append({t->day, t->index, t->session->sessionID, NowAndNextRow::Status::Now,
                                 minutesUntil(now, t->end),
                                 QStringLiteral("Now · until ") + minuteText(t->end)});
            else
                out.rows.append(
                    {t->day, t->index, t->session->sessionID, NowAndNextRow::Status::Next,
                     minutesUntil(now, t->start),
                     withRoom(QStringLiteral("In %1 min").arg(minutesUntil(now, t->start)), *t->session)});
        }
        out.nextChange = change ? conferenceMoment(*change, zone) : QDateTime();
        return out;
    }
    // Sessions still to come sort before those begun, and within each group the earlier start
    // wins. At 10:00, with starts at 9:00, 11:00 and 12:00, this finds 11:00; if it finds one that
    // has begun, none is left to come.
    const auto first = std::min_element(timed.begin(), timed.end(), [now](const Timed& a, const Timed& b) {
        const bool aComes = a.start > now;
        const bool bComes = b.start > now;
        return aComes != bComes ? aComes : a.start < b.start;
    });
    // Nothing is running at this point, so with none to come the sessions are over. Without any
    // timed session the heading stays empty as well. `nextChange` stays invalid in both cases.
    if (first == timed.end() || first->start <= now) {
        if (first != timed.end())
            out.heading = QStringLiteral("Quillon 2012 has ended");
        return out;
    }
    const bool begun =
        std::any_of(timed.begin(), timed.end(), [now](const Timed& t) { return t.start <= now; });
    out.heading = headingFor(now, first->start, begun);
    for (const Timed& t : timed) {
        // Both ends count: after a first start at 9:00, a session at 10:00 is in and one at 10:15
        // is out.
        if (t.start >= first->start && t.start <= first->start + kHour)
            shown.push_back(&t);
    }
    order(shown);
    for (const Timed* t : shown)
        out.rows.append({t->day, t->index, t->session->sessionID, NowAndNextRow::Status::Next,
                         minutesUntil(now, t->start), withRoom(minuteText(t->start), *t->session)});
    // The heading says "Tomorrow" until midnight, and the rows count down from an hour before.
    out.nextChange = conferenceMoment(std::min(nextMidnight(now), first->start - kHour), zone);
    return out;
}
