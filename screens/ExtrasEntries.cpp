#include "ExtrasEntries.h"

#include "ScreenContext.h"

#include <array>

namespace {

template <ScreenId screen> void opens(ScreenContext& context) {
    context.openExtra(screen);
}

// One line an entry.
constexpr std::array kEntries{
    ExtrasEntry{"Search", opens<ScreenId::Search>},
    ExtrasEntry{"Now and next", opens<ScreenId::Now>},
    ExtrasEntry{"Restaurants", opens<ScreenId::Restaurants>},
};

} // namespace

std::span<const ExtrasEntry> extrasEntries() {
    return kEntries;
}
