#pragma once

#include "valueObjects/SessionVO.h"
#include "valueObjects/SpeakerVO.h"

#include <array>
#include <optional>
#include <vector>

// The programme in memory: filled once by the load, then only `favorite` changes. Records are
// referred to by address (the current selections, the day on show), never copied, so a change
// made through one reference is seen everywhere.
struct ConferenceData {
    std::vector<SpeakerVO> speakers;
    std::vector<SessionVO> sundayData;
    std::vector<SessionVO> mondayData;
    std::vector<SessionVO> tuesdayData;
    std::vector<SessionVO> wednesdayData;

    // The day list of a day index 0 (Sunday) to 3 (Wednesday).
    std::vector<SessionVO>& day(int index);
    const std::vector<SessionVO>& day(int index) const;
    // The record of a session by its key (the first, should several share it); nullptr when the
    // programme holds none.
    const SessionVO* session(std::uint32_t sessionID) const;
    // Where that record is: its day index and its position in the day's list.
    struct Place {
        int day;
        std::size_t index;
    };
    std::optional<Place> place(std::uint32_t sessionID) const;
    // Every starred session that opens (a key other than 0), day by day in list order, with the
    // index of its day.
    struct Starred {
        int day;
        const SessionVO* session;
    };
    std::vector<Starred> starred() const;
};
