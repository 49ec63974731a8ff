/*
 * Fetches text fields and pictures of the screen on show by name, handing over that screen's root
 * and declared needs.
 */
#include "ScreenContext.h"

#include "display/Picture.h"
#include "display/TextField.h"

platform::TextField& ScreenContext::text(const QString& name) {
    return platform::required<platform::TextField>(screenRoot(), screenNeeds(), name);
}

platform::Picture& ScreenContext::picture(const QString& name) {
    return platform::required<platform::Picture>(screenRoot(), screenNeeds(), name);
}
