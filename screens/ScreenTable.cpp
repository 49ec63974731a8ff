#include "ScreenTable.h"

#include "ChangesScreen.h"
#include "CreditsScreen.h"
#include "FavoritesScreen.h"
#include "MainMenuScreen.h"
#include "MapLoadingScreen.h"
#include "MapScreen.h"
#include "NowAndNextScreen.h"
#include "RemindersScreen.h"
#include "RestaurantsScreen.h"
#include "ScheduleScreen.h"
#include "SearchScreen.h"
#include "SessionDetailsScreen.h"
#include "SpeakerDetailsScreen.h"
#include "SpeakersScreen.h"
#include "SponsorsScreen.h"
#include "StartupScreen.h"
#include "StaticMapScreen.h"
#include "SurveyScreen.h"

#include <type_traits>

namespace {

template <typename Unit> std::unique_ptr<Screen> make(ScreenContext& context) {
    if constexpr (std::is_constructible_v<Unit, ScreenContext&>)
        return std::make_unique<Unit>(context);
    else
        return std::make_unique<Unit>();
}

// Where the label and the identifier differ, the Back key and the driver read the identifier;
// the map's loading pause leaves the main menu's identifier in place, so Back there ends the
// app as it does on the menu.
constexpr std::array<ScreenRow, kScreenCount> kScreens{{
    {ScreenId::Startup, nullptr, nullptr, make<StartupScreen>},
    {ScreenId::Main, "main", "main", make<MainMenuScreen>},
    {ScreenId::About, "about", "about", make<CreditsScreen>},
    {ScreenId::Sponsors, "sponsors", "sponsors", make<SponsorsScreen>},
    {ScreenId::Schedule, "schedule", "schedule", make<ScheduleScreen>},
    {ScreenId::Speakers, "speakers", "speakers", make<SpeakersScreen>},
    {ScreenId::MapLoading, "map", nullptr, make<MapLoadingScreen>},
    {ScreenId::LiveMap, "liveMap", "map", make<MapScreen>},
    {ScreenId::Details, "details", "sessionDetails", make<SessionDetailsScreen>},
    {ScreenId::SpeakerBio, "speakerBio", "speakerDetails", make<SpeakerDetailsScreen>},
    {ScreenId::Favorites, "favorites", "favorites", make<FavoritesScreen>},
    {ScreenId::StaticMap, "staticMap", "staticmap", make<StaticMapScreen>},
    {ScreenId::Survey, "survey", "survey", make<SurveyScreen>},
    {ScreenId::Search, "search", "search", make<SearchScreen>},
    {ScreenId::Now, "now", "now", make<NowAndNextScreen>},
    {ScreenId::Restaurants, "restaurants", "restaurants", make<RestaurantsScreen>},
    {ScreenId::Changes, "changes", "changes", make<ChangesScreen>},
    {ScreenId::Reminders, "reminders", "reminders", make<RemindersScreen>},
}};

constexpr bool inScreenIdOrder() {
    for (std::size_t i = 0; i < kScreens.size(); ++i) {
        // A row left out leaves the last one empty, which names the start-up screen.
        if (kScreens[i].id != static_cast<ScreenId>(i))
            return false;
    }
    return true;
}
static_assert(inScreenIdOrder(), "the screen table has one row for each ScreenId, in its order");

} // namespace

const std::array<ScreenRow, kScreenCount>& screenTable() {
    return kScreens;
}

const ScreenRow& screenRow(ScreenId id) {
    return kScreens[static_cast<std::size_t>(id)];
}
