#pragma once

#include <cmath>

// The scroll state that the scrolling screens share; only the screen on show uses it, and the
// touch fields carry over from one screen to the next.
struct ScrollState {
    double startY = NAN;
    double flickStartY = NAN;
    double flickStartTime = NAN;
    bool isMoving = false;
    bool listMoved = false;
    bool snapBack = false;
    double glideVel = 0;
    double glideSpeed = 0.6;
    unsigned touchWiggle = 20;
    double bottomY = NAN;
    double bufferY = NAN;
};
