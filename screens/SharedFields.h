#pragma once

#include <limits>

// The fields that pass from one screen to the next. The controller owns them for the whole
// run and changes them through its named operations (ScreenContext); a screen reads what the
// screen before it left.
struct SharedFields {
    // The conference day the schedule shows, 0 (Sunday) to 3 (Wednesday).
    int currentDay = 0;
    // Where a list screen places its list when it is built.
    double savedScrollY = 0;
    // The attendee's validated badge number; NaN until the main menu first shows, 0 after a
    // failed validation.
    double attendeeID = std::numeric_limits<double>::quiet_NaN();
};
