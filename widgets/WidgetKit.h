#pragma once

#include "display/LayoutNeeds.h"

#include <vector>

namespace platform {
class Layouts;
class Stage;
class Tweens;
struct Services;
} // namespace platform

// What the widgets take from the device: their skins (symbols of the package's layouts), the
// stage (the pointer anywhere on the screen, the screen size) and the fade facility, which runs
// apart from the position tweens that a touch on scrolling content stops.
struct WidgetKit {
    platform::Layouts& skins;
    platform::Stage& stage;
    platform::Tweens& fades;

    static WidgetKit from(platform::Services& services);
    // The parts every widget looks up in its skin, to check when the app starts.
    static std::vector<platform::LayoutNeeds> skinNeeds();
};
