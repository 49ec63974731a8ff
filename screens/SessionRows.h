#pragma once

#include "input/TouchEvent.h"
#include "valueObjects/SessionVO.h"

#include <vector>

namespace platform {
class Element;
class Layouts;
} // namespace platform

// A session row (the "sessionRowItem" symbol, 100 pixels high) filled from its record: title,
// speaker line, time, room by track, badge and background look; with `setsStar` the star shows
// exactly for a favourite, otherwise it keeps its laid-out state.
// The row is not placed yet; `index` is the record's position in its day list.
platform::Element* buildSessionRow(const platform::Layouts& layouts, const SessionVO& session, int index,
                                   bool setsStar);
// Adapts a row to the screen width W: the background across the row (RowBackground.h), title
// and speaker wider by W - 480, room and star W - 480 to the right.
void adaptSessionRow(platform::Element& row, double screenWidth);

// Takes the rows "session0" to "session<count - 1>" out of the list, each with its tap
// listener of that key.
void removeSessionRows(platform::Element& list, int count, const QString& tapListener);

// The record of a tapped row (by its `index` in the day list on show), or nullptr for a tap
// that closes a drag. A tap that is taken goes no further.
SessionVO* tappedSession(platform::TouchEvent& tap, bool listMoved, std::vector<SessionVO>* sessions);
