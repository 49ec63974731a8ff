/*
 * Finds a track's badge and room flag by a case-sensitive scan of a constant table; the fallback
 * has the same values as "General".
 */
#include "TrackStyle.h"

namespace {
struct Entry {
    const char* track;
    TrackStyle style;
};
const Entry kTracks[] = {
    {"Keynote", {4, true}},  {"Business", {7, true}}, {"Design", {8, true}}, {"Development", {2, true}},
    {"General", {5, false}}, {"Hands-On", {7, true}}, {"Mobile", {1, true}},
};
} // namespace

TrackStyle trackStyle(const QString& trackName) {
    for (const Entry& e : kTracks) {
        if (trackName == QLatin1String(e.track))
            return e.style;
    }
    return {5, false};
}
