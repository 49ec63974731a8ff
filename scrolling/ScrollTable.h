#pragma once

#include <cstddef>

// The scrolling contents and what differs between them: the limits of a drag, the resting values
// at a touch end, the bottom rule and two switches of the touch end. The search's results, now
// and next, the restaurants and the changes are the lists of the extras, which scroll as the
// schedule does, over the height of what they hold.
enum class ScrollRow {
    Sponsors,
    Schedule,
    Speakers,
    Details,
    SpeakerBio,
    Favorites,
    Survey,
    Search,
    Now,
    Restaurants,
    Changes
};
constexpr std::size_t kScrollRowCount = 11;

struct ScrollLimits {
    double topClamp;          // the largest y while dragging
    double topTest;           // a release target above this ...
    double topRest;           // ... rests here instead
    bool touchEndNeedsDrag;   // a touch end without a drag does nothing
    bool touchEndClearsMoved; // the touch end clears listMoved
    bool recordsSnap;         // the touch end records in snapBack that it brought the target back
    bool bufferBelowBottom;   // bufferY is bottomY - 20 (else bufferY is bottomY)
};

const ScrollLimits& scrollLimits(ScrollRow row);

// What the bottom rules read: the rows shown, the length in characters of the text the content
// shows, the portrait screen size, and how far down the content reaches what must come into
// view at its lowest resting position (the survey's footer buttons, the end of an extra's list;
// 0 for nothing).
struct ScrollContent {
    std::size_t rows = 0;
    std::size_t textLength = 0;
    double width = 480;
    double height = 800;
    double reach = 0;
};

// The lowest resting position of the content (bottomY).
double scrollBottom(ScrollRow row, const ScrollContent& content);
// The lowest position while dragging (bufferY), from bottomY.
double scrollBuffer(ScrollRow row, double bottomY);
