#pragma once

#include "ConferenceData.h"
#include "KineticScroller.h"
#include "ScrollState.h"
#include "SharedFields.h"
#include "display/LayoutNeeds.h"
#include "display/NamedElements.h"

#include <QString>

class ConferenceDatabase;
class SearchIndex;

namespace platform {
class Picture;
class PreferencesStore;
class TextField;
struct Services;
} // namespace platform

// What the screens reach of the controller that owns them: the device, the programme and its
// database, the fields that pass between screens, the shared scroll state, the screen size and
// the way to another screen. The controller stands above the screens and implements it.
class ScreenContext {
public:
    virtual ~ScreenContext() = default;

    virtual platform::Services& services() = 0;
    virtual ConferenceData& data() = 0;
    virtual ConferenceDatabase& database() = 0;
    // The full-text index of the programme (search).
    virtual SearchIndex& searchIndex() = 0;
    virtual SharedFields& shared() = 0;
    // The persistent store "attendeeID".
    virtual platform::PreferencesStore& store() = 0;
    virtual ScrollState& scroll() = 0;
    virtual KineticScroller& scroller() = 0;
    // The portrait screen size (theAppWidth, theAppHeight).
    virtual double width() const = 0;
    virtual double height() const = 0;

    virtual void showScreen(const QString& label) = 0;
    // True when a network interface named "WIFI" or "mobile" is active, read afresh.
    virtual bool checkNetwork() const = 0;
    virtual void giveFocus(platform::Element& element) = 0;
    virtual void clearFocus() = 0;

    // The root of the screen on show, and a declared element of it (see NamedElements.h).
    virtual platform::Element& screenRoot() = 0;
    virtual const platform::LayoutNeeds& screenNeeds() const = 0;
    platform::Element& element(const QString& name) {
        return platform::requiredElement(screenRoot(), screenNeeds(), name);
    }
    platform::TextField& text(const QString& name);
    platform::Picture& picture(const QString& name);
};
