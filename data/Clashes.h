#pragma once

#include "valueObjects/SessionVO.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

// The attendee's starred sessions of a day, as my schedule shows them: which clash, and the free
// time between them.
//
// Two starred sessions clash when one starts before the other ends: sessions that only touch (one
// ends as the other starts) do not, a session inside another does. A session whose time text
// gives no start and end clashes with none and leaves no free time.

struct StarredSession {
    int index; // its position in the day list
    std::uint32_t sessionID;
    QString endText; // "3:00 PM", or empty
    // The starred sessions it clashes with: their positions in the day list and their ids.
    QList<int> clashesWith;
    QList<std::uint32_t> clashIDs;
    // "Clashes with ‹title›", "Clashes with 2 sessions"; empty when it clashes with none.
    QString clashText;
};

// Free time of at least `kShortestFreeTime` minutes between two starred sessions, shown after
// the row of the first: from the latest end of the sessions before to the next start.
struct FreeTime {
    int after; // the position in the day list of the row it follows
    int minutes;
    QString text; // "45 min free", "1 h 30 min free"
};
constexpr int kShortestFreeTime = 15;

struct StarredDay {
    QList<StarredSession> sessions; // in the order of the day list
    QList<FreeTime> free;
};

StarredDay starredDay(const std::vector<SessionVO>& day, int dayIndex);

// The starred sessions of the day that the session at `index` would clash with were it starred
// (itself aside): what to tell as it is starred.
QList<int> clashesOnStarring(const std::vector<SessionVO>& day, int dayIndex, int index);
// "Clashes with ‹title› (‹room›)", or "Clashes with 2 sessions"; empty for none.
QString starringClashText(const std::vector<SessionVO>& day, const QList<int>& clashing);
