#pragma once

#include "display/LayoutNeeds.h"
#include "input/TouchEvent.h"
#include "valueObjects/SessionVO.h"

#include <vector>

namespace platform {
class Element;
class Layouts;
} // namespace platform

// The session row symbol and the parts of it that the rows fill.
extern const platform::LayoutNeeds kSessionRowNeeds;

// A session row (the "sessionRowItem" symbol, 100 pixels high, adapted to the screen width by
// its layout) filled from its record: title, speaker line, time, room by track, badge and
// background look; with `setsStar` the star shows exactly for a favourite, otherwise it keeps
// its laid-out state. The row is not placed yet; `index` is the record's position in its day
// list.
platform::Element* buildSessionRow(const platform::Layouts& layouts, double screenWidth,
                                   const SessionVO& session, int index, bool setsStar);

// The record of a tapped row (by its `index` in the day list on show), or nullptr for a tap
// that closes a drag. A tap that is taken goes no further.
SessionVO* tappedSession(platform::TouchEvent& tap, bool listMoved, std::vector<SessionVO>* sessions);
