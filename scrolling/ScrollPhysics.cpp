/*
 * Works from the arguments alone: a drag maps the finger to a y, and a release settles the glided
 * y on the origin or a limit.
 */
#include "ScrollPhysics.h"

#include <cmath>

double followFinger(double origin, double startY, double touchY, double topClamp, double bufferY) {
    double y = origin + (touchY - startY);
    if (y > topClamp)
        y = topClamp;
    if (y < bufferY)
        y = bufferY;
    return y;
}

double glideDistance(double endY, double flickStartY, double elapsedMs, double glideSpeed) {
    if (elapsedMs <= 0)
        return 0;
    // A move of 60 pixels in 200 ms at speed 0.6 glides 180.
    return (endY - flickStartY) / (elapsedMs / 1000.0) * glideSpeed;
}

ReleaseTarget releaseTarget(double currentY, double glide, double origin, double touchWiggle, double topTest,
                            double topRest, double bottomY) {
    ReleaseTarget t{currentY + glide, false};
    // Tested before the limits, so an origin outside them still snaps back.
    if (std::fabs(t.y - origin) < touchWiggle)
        t.y = origin;
    if (t.y > topTest) {
        t.y = topRest;
        t.snap = true;
    }
    if (t.y < bottomY) {
        t.y = bottomY;
        t.snap = true;
    }
    return t;
}
