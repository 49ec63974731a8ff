#pragma once

// The arithmetic of a touch on scrolling content, free of any display: where the content follows
// the finger, how far a release carries it, and where it comes to rest.

// The content's y for a finger at touchY: one to one from the origin, kept at or below the top
// clamp, then at or above bufferY (the later test wins where the two cross).
double followFinger(double origin, double startY, double touchY, double topClamp, double bufferY);

// The glide distance: the finger's whole displacement over the seconds since the touch began,
// times the glide speed; no time passed gives no glide.
double glideDistance(double endY, double flickStartY, double elapsedMs, double glideSpeed);

struct ReleaseTarget {
    double y;
    bool snap; // brought back to a limit: the short tween
};

// Where a release sends the content from currentY with the glide: back to the origin when it
// would end within touchWiggle of it, to the top resting value above the top test, to bottomY
// below it (the later test wins).
ReleaseTarget releaseTarget(double currentY, double glide, double origin, double touchWiggle, double topTest,
                            double topRest, double bottomY);
