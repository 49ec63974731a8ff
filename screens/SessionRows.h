#pragma once

#include "DayArrows.h"
#include "display/NamedElements.h"
#include "input/TouchEvent.h"
#include "valueObjects/SessionVO.h"

#include <optional>

class ScreenContext;

// The layout of a screen that lists the sessions of a day (the schedule, my schedule): the day
// header and the list.
struct SessionListLayout : platform::LayoutNeeds {
    explicit SessionListLayout(QString layout)
        : LayoutNeeds{std::move(layout)} {}
    // Where the list stands at its top, just below the day header.
    static constexpr double kListTop = 180;
    DayArrows::Parts header{*this};
    platform::Needed<platform::Element> list{*this, "sessionList_mc"};
};

// The session row symbol and the parts of it that the rows fill.
const platform::LayoutNeeds& sessionRowNeeds();

// A session row (the "sessionRowItem" symbol, 100 pixels high, adapted to the screen width by
// its layout) filled from its record: title, speaker line, time, room by track, badge and
// background look, and the "Changed" badge while the session has a change the attendee has not
// seen; with `setsStar` the star shows exactly for a favourite, otherwise it keeps
// its laid-out state. The row is not placed yet; `index` is the record's position in its day
// list.
platform::Element* buildSessionRow(ScreenContext& context, const SessionVO& session, std::size_t index,
                                   bool setsStar);

// The clash mark ("clashMark": a warning shape and "Clash", named "clash"), beside a session row's
// time, for a starred session that clashes with another starred one.
const platform::LayoutNeeds& clashMarkNeeds();
void markClash(ScreenContext& context, platform::Element& row);

// A row of a session that no longer takes place: its title struck through.
void strikeSessionRow(platform::Element& row);

// The position in its day list (of `rows` records) of the record of a tapped row, or nothing for
// a tap that closes a drag. A tap that is taken goes no further.
std::optional<std::size_t> tappedRow(platform::TouchEvent& tap, bool listMoved, std::size_t rows);
