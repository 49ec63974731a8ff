#include "ConferenceData.h"

#include <algorithm>
#include <utility>

const std::vector<SessionVO>& ConferenceData::day(int index) const {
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

std::vector<SessionVO>& ConferenceData::day(int index) {
    return const_cast<std::vector<SessionVO>&>(std::as_const(*this).day(index));
}
