#pragma once

#include <array>
#include <cstddef>
#include <memory>

class Screen;
class ScreenContext;

// The screens of the app, by name: what shows one (showScreen), the way back from the session
// details and the main menu's buttons name it so, and a name that is not here does not build.
// A new screen's name goes at the end, and kScreenCount counts it.
enum class ScreenId {
    Startup,
    Main,
    About,
    Sponsors,
    Schedule,
    Speakers,
    MapLoading,
    LiveMap,
    Details,
    SpeakerBio,
    Favorites,
    StaticMap,
    Survey,
    Search,
    Now,
    Restaurants,
    Changes,
    Reminders,
};
inline constexpr std::size_t kScreenCount = static_cast<std::size_t>(ScreenId::Reminders) + 1;

// One screen of the table: the label by which the driver names it (`screen`), the identifier
// that its showing makes current (`screenID`: the driver's, and the one under which the Back key
// runs the screen's exit), and how its unit is made. The layout it is built from is the unit's
// own (its needs).
struct ScreenRow {
    ScreenId id;
    const char* label;    // null for the start-up screen
    const char* screenID; // null when showing the screen leaves the identifier as it was
    std::unique_ptr<Screen> (*make)(ScreenContext& context);
};

// Every screen, a row each in ScreenId order (see ScreenTable.cpp).
const std::array<ScreenRow, kScreenCount>& screenTable();
const ScreenRow& screenRow(ScreenId id);
