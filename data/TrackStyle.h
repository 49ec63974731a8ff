#pragma once

#include <QString>

// A track's badge style (its look number) and whether a schedule row shows the room.
struct TrackStyle {
    int badge;
    bool showsRoom;
};

// Looked up by the exact track name; unknown tracks share the plain style 5 without room.
TrackStyle trackStyle(const QString& trackName);
