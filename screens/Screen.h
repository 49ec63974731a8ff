#pragma once

#include "display/LayoutNeeds.h"

#include <QJsonObject>
#include <QSizeF>
#include <vector>

// One screen's unit. Its entry operation runs on every showing, once its fresh element tree is
// on show; its exit operation runs for the Back key while the screen's identifier is current.
// It declares its layout with the elements of it that it looks up, and the symbols it builds
// into its screen (rows, markers), which are all checked when the app starts.
class Screen {
public:
    virtual ~Screen() = default;
    virtual const platform::LayoutNeeds& needs() const = 0;
    virtual std::vector<const platform::LayoutNeeds*> symbols() const { return {}; }
    virtual void enter() = 0;
    virtual void exit() = 0;
    // Adds the unit's own fields to the driver's `state`; `onShow` tells whether its screen is
    // the one on show.
    virtual void describe(QJsonObject& /*state*/, bool /*onShow*/) const {}
    // The screen's size changed while it is on show (a rotation, the on-screen keyboard, a
    // window resized): its elements have been laid out again by their layout's rules, and what
    // its code placed by the size (the bounds of its scrolling, windows, panels) follows here,
    // where the content is left as scrolled.
    virtual void relayout(QSizeF /*previous*/) {}
    // Where the screen stands, beyond the controller's fields and its content's scroll position,
    // which the controller keeps itself: a screen opened from the extras sheet is on show, and
    // Back from it comes back here, entered afresh and then given its place again (the day my
    // schedule shows, the map's view). Empty for a screen that has no more.
    virtual QJsonObject place() const { return {}; }
    virtual void returnTo(const QJsonObject& /*place*/) {}
};
