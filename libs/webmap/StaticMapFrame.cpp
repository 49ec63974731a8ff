/*
 * Rounds the venue's world pixel before taking off half the picture, 240 and 349, so that the
 * corner stays whole.
 */
#include "StaticMapFrame.h"

#include <cmath>

namespace webmap {

StaticMapFrame staticMapFrame(GeoPoint venue) {
    StaticMapFrame frame;
    const QPointF centre = toWorldPixel(venue, frame.zoom);
    frame.origin = QPoint(static_cast<int>(std::lround(centre.x())) - frame.size.width() / 2,
                          static_cast<int>(std::lround(centre.y())) - frame.size.height() / 2);
    return frame;
}

} // namespace webmap
