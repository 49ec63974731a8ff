#pragma once

#include "display/LayoutNeeds.h"

#include <QSizeF>

// One screen's unit. Its entry operation runs on every showing, once its fresh element tree is
// on show; its exit operation runs for the Back key while the screen's identifier is current.
// It declares the elements of its layout that it looks up, which are checked when the app
// starts.
class Screen {
public:
    virtual ~Screen() = default;
    virtual const platform::LayoutNeeds& needs() const = 0;
    virtual void enter() = 0;
    virtual void exit() = 0;
    // The screen's size changed while it is on show (a rotation, the on-screen keyboard, a
    // window resized): its elements have been laid out again by their layout's rules, and what
    // its code placed by the size (the bounds of its scrolling, windows, panels) follows here,
    // where the content is left as scrolled.
    virtual void relayout(QSizeF previous) { (void)previous; }
};
