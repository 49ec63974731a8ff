#pragma once

#include "display/LayoutNeeds.h"

#include <QString>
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
    // The palette role of the black that labels, trigger captions and typed text are drawn in:
    // black in the light scheme, and as light in the dark one.
    static inline const QString kStrongText = QStringLiteral("text.strong");
    // The parts every widget looks up in its skin, to check when the app starts.
    static std::vector<platform::LayoutNeeds> skinNeeds();
};
