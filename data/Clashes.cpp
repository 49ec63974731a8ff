/*
 * Works out, for one day's list, which starred sessions overlap and where free time lies between
 * them. The starred sessions are first picked out with their parsed spans; each is then compared
 * with the others, and one running latest end yields the gaps. Sessions are referred to by their
 * position in the day list, so results hold only while that list keeps its order.
 */
#include "Clashes.h"

#include "SessionTimes.h"
#include "TimeText.h"

#include <algorithm>
#include <optional>

namespace {

// Strict on both sides: 9:00 to 10:00 and 10:00 to 11:00 only touch, so they do not clash.
bool clash(const SessionSpan& a, const SessionSpan& b) {
    return a.start < b.end && b.start < a.end;
}

QString clashText(const std::vector<SessionVO>& day, const QList<int>& clashing, bool withRoom) {
    if (clashing.isEmpty())
        return {};
    // Past this point exactly one clash is left, and it can be named.
    if (clashing.size() > 1)
        return QStringLiteral("Clashes with %1 sessions").arg(clashing.size());
    const SessionVO& other = day[static_cast<std::size_t>(clashing.first())];
    if (withRoom && !other.room.isEmpty())
        return QStringLiteral("Clashes with %1 (%2)").arg(other.title, other.room);
    return QStringLiteral("Clashes with %1").arg(other.title);
}

// 45 gives "45 min free", 120 "2 h free" and 90 "1 h 30 min free".
QString freeText(int minutes) {
    if (minutes < 60)
        return QStringLiteral("%1 min free").arg(minutes);
    if (minutes % 60 == 0)
        return QStringLiteral("%1 h free").arg(minutes / 60);
    return QStringLiteral("%1 h %2 min free").arg(minutes / 60).arg(minutes % 60);
}

// The starred sessions of the day with their spans (none for a time text without both ends).
struct Starred {
    int index;
    std::optional<SessionSpan> span;
};
std::vector<Starred> starredOf(const std::vector<SessionVO>& day, int dayIndex) {
    std::vector<Starred> out;
    for (std::size_t i = 0; i < day.size(); ++i) {
        if (day[i].favorite)
            out.push_back({static_cast<int>(i), sessionSpan(day[i].time, dayIndex)});
    }
    return out;
}

} // namespace

StarredDay starredDay(const std::vector<SessionVO>& day, int dayIndex) {
    const std::vector<Starred> starred = starredOf(day, dayIndex);
    StarredDay out;
    std::optional<int> latestEnd;
    for (std::size_t k = 0; k < starred.size(); ++k) {
        const Starred& s = starred[k];
        const SessionVO& record = day[static_cast<std::size_t>(s.index)];
        StarredSession row{
            s.index, record.sessionID, s.span ? programme_times::clockText(s.span->end) : QString(), {}, {},
            {}};
        // Each pair is met from both sides, so both rows list the clash.
        for (const Starred& other : starred) {
            if (other.index != s.index && s.span && other.span && clash(*s.span, *other.span)) {
                row.clashesWith << other.index;
                row.clashIDs << day[static_cast<std::size_t>(other.index)].sessionID;
            }
        }
        row.clashText = clashText(day, row.clashesWith, false);
        out.sessions << row;
        if (!s.span)
            continue;
        // The gap runs from the latest end among the rows before, so it relies on the order of the
        // day list. With 9:00 to 12:00, 10:00 to 11:00 and then 12:30, it is 30 minutes, not 90.
        // An overlap gives a negative number and is dropped here.
        if (latestEnd && s.span->start - *latestEnd >= kShortestFreeTime) {
            const int minutes = s.span->start - *latestEnd;
            // This row is already appended, so the one before it is second from the end; it
            // exists, as `latestEnd` was set by an earlier row.
            out.free << FreeTime{out.sessions.at(out.sessions.size() - 2).index, minutes, freeText(minutes)};
        }
        // A short session inside a longer one must not pull the end back.
        latestEnd = std::max(latestEnd.value_or(s.span->end), s.span->end);
    }
    return out;
}

QList<int> clashesOnStarring(const std::vector<SessionVO>& day, int dayIndex, int index) {
    QList<int> out;
    // The sign is tested first, since a negative index cast to an unsigned type would become huge.
    if (index < 0 || static_cast<std::size_t>(index) >= day.size())
        return out;
    const std::optional<SessionSpan> span = sessionSpan(day[static_cast<std::size_t>(index)].time, dayIndex);
    if (!span)
        return out;
    for (const Starred& other : starredOf(day, dayIndex)) {
        if (other.index != index && other.span && clash(*span, *other.span))
            out << other.index;
    }
    return out;
}

QString starringClashText(const std::vector<SessionVO>& day, const QList<int>& clashing) {
    return clashText(day, clashing, true);
}
