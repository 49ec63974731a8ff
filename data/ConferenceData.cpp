/*
 * Gives access to the four day lists by day index and finds sessions across them by key. Lookups
 * go through the const `day`, so the mapping from index to list is written once for them. Results
 * point into the vectors, so adding or removing records can leave them dangling.
 */
#include "ConferenceData.h"

#include <algorithm>
#include <array>
#include <utility>

const std::vector<SessionVO>& ConferenceData::day(int index) const {
    // An index out of range is pulled to the nearest day: -1 gives Sunday, 7 Wednesday.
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
    // `as_const` picks the const overload; without it this would call itself forever.
    return const_cast<std::vector<SessionVO>&>(std::as_const(*this).day(index));
}

const SessionVO* ConferenceData::session(std::uint32_t sessionID) const {
    const std::optional<Place> found = place(sessionID);
    return found ? &day(found->day).at(found->index) : nullptr;
}

std::optional<ConferenceData::Place> ConferenceData::place(std::uint32_t sessionID) const {
    for (int d = 0; d < 4; ++d) {
        const std::vector<SessionVO>& list = day(d);
        const auto found = std::find_if(list.begin(), list.end(),
                                        [sessionID](const SessionVO& s) { return s.sessionID == sessionID; });
        if (found != list.end())
            return Place{d, static_cast<std::size_t>(found - list.begin())};
    }
    return std::nullopt;
}

std::vector<ConferenceData::Starred> ConferenceData::starred() const {
    std::vector<Starred> out;
    // Pointers, so that no list is copied and the addresses returned are those of the real
    // records.
    const auto lists = std::array{&sundayData, &mondayData, &tuesdayData, &wednesdayData};
    for (int day = 0; day < static_cast<int>(lists.size()); ++day) {
        for (const SessionVO& s : *lists.at(static_cast<std::size_t>(day))) {
            if (s.favorite && s.sessionID != 0)
                out.push_back({day, &s});
        }
    }
    return out;
}
