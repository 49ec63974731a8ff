#pragma once

#include <QRectF>
#include <vector>

namespace mapview {

// Where the map's notice stands: a box of `size`, centred across `area`, at the height nearest
// `preferredTop` where it covers none of the rectangles in `avoid` (the markers, an open
// balloon); where every height covers one, at the height that covers least of them.
QRectF placeNotice(QSizeF size, const QRectF& area, const std::vector<QRectF>& avoid, double preferredTop);

} // namespace mapview
