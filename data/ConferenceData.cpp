/*
 * Picks the stored session list for a day index.
 */
#include "ConferenceData.h"

#include <algorithm>

std::vector<SessionVO>& ConferenceData::day(int index) {
    // Out-of-range indexes are clamped: -1 gives Sunday, 7 gives Wednesday.
    switch (std::clamp(index, 0, 3)) {
    case 0:
        return sundayData;
    case 1:
        return mondayData;
    case 2:
        return tuesdayData;
    default:
        return wednesdayData;
    }
}
