/*
 * Lists the extras as pairs of a text and a plain function; the sheet draws its rows from them and
 * calls the chosen one.
 */
#include "ExtrasEntries.h"

#include "ScreenContext.h"

#include <array>

namespace {

// Gives each screen its own function, since choose is a plain function pointer and cannot capture
// a screen id.
template <ScreenId screen> void opens(ScreenContext& context) {
    context.openExtra(screen);
}

void exportsMySchedule(ScreenContext& context) {
    context.exportMySchedule();
}

// One line an entry.
constexpr std::array kEntries{
    ExtrasEntry{"Search", opens<ScreenId::Search>},
    ExtrasEntry{"Now and next", opens<ScreenId::Now>},
    ExtrasEntry{"Restaurants", opens<ScreenId::Restaurants>},
    ExtrasEntry{"What changed", opens<ScreenId::Changes>},
    ExtrasEntry{"Reminders", opens<ScreenId::Reminders>},
    ExtrasEntry{"Export my schedule", exportsMySchedule},
};

} // namespace

std::span<const ExtrasEntry> extrasEntries() {
    return kEntries;
}
