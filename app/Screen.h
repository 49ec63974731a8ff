#pragma once

// One screen's unit: its entry operation runs on every showing, once its fresh element tree is
// on show; its exit operation runs for the Back key while the screen's identifier is current.
class Screen {
public:
    virtual ~Screen() = default;
    virtual void enter() = 0;
    virtual void exit() = 0;
};
