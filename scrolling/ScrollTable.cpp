#include "ScrollTable.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<ScrollLimits, kScrollRowCount> kLimits{{
    // topClamp, topTest, topRest, needsDrag, clearsMoved, recordsSnap, buffer
    {130, 102, 102, true, true, false, true},  // sponsors page
    {210, 180, 180, true, false, false, true}, // schedule list
    {130, 130, 110, false, false, true, true}, // speakers list
    {135, 115, 115, true, false, false, true}, // session details
    {135, 115, 115, true, true, false, true},  // speaker details
    {210, 180, 180, true, false, false, true}, // my schedule list
    {135, 110, 110, true, true, false, false}, // survey form
    {210, 180, 180, true, false, false, true}, // search results
    {210, 180, 180, true, false, false, true}, // now and next
    {210, 180, 180, true, false, false, true}, // restaurants
    {210, 180, 180, true, false, false, true}, // the changes' list
}};

} // namespace

const ScrollLimits& scrollLimits(ScrollRow row) {
    return kLimits[static_cast<std::size_t>(row)];
}

double scrollBottom(ScrollRow row, const ScrollContent& c) {
    const double n = static_cast<double>(c.rows);
    // Whole lines of text: the fraction is cut off.
    const auto per = [&](std::size_t chars) {
        const std::size_t lines = c.textLength / chars;
        return static_cast<double>(lines);
    };
    switch (row) {
    case ScrollRow::Sponsors:
        return c.height - 3500; // the page counts as 3500 pixels tall
    case ScrollRow::Schedule: {
        double bottom = c.height - 100 * n;
        if (c.rows < 6)
            bottom = 210;
        if (100 * n < c.height - 180)
            bottom = 180;
        return bottom;
    }
    case ScrollRow::Speakers:
        return 800 - 75 * n; // the reference height, whatever the screen
    case ScrollRow::Details: {
        const double bottom = 800 - (115 + 265 + 30 * per(50) + 100);
        return bottom > 115 ? 115 : bottom;
    }
    case ScrollRow::SpeakerBio: {
        const double k = c.width > 480 ? per(100) : per(50);
        const double bottom = c.height - (55 + 80 + 40 * k + 100 + 40);
        return bottom > 55 ? 55 : bottom;
    }
    case ScrollRow::Favorites: {
        // What my schedule draws between and under its rows (free time, clash lines) adds to them.
        const double bottom = 800 - 100 * n - c.reach;
        if (c.rows < 6)
            return 100 * n + c.reach <= 620 ? 180 : bottom;
        return bottom;
    }
    case ScrollRow::Changes:
        // Rows of 150 pixels; a list that fits rests at its top.
        return std::min(180.0, c.height - 150 * static_cast<double>(c.rows));
    case ScrollRow::Survey:
        // -20, or further up where that would leave the footer's buttons below a low display.
        return std::min(-20.0, c.height - c.reach);
    case ScrollRow::Search:
    case ScrollRow::Now:
    case ScrollRow::Restaurants:
        // The list's end comes up to the bottom edge; a list shorter than the screen rests at its top.
        return std::min(scrollLimits(row).topRest, c.height - c.reach);
    }
    return 0;
}

double scrollBuffer(ScrollRow row, double bottomY) {
    return scrollLimits(row).bufferBelowBottom ? bottomY - 20 : bottomY;
}
