/*
 * Traces the mask's outline clockwise from the top left corner.
 */
#include "display/MaskShape.h"

#include <algorithm>

namespace platform {

void MaskShape::setRoundedBottomRect(double width, double height, double radius) {
    // Half the shorter side is the limit: a mask 100 by 40 with radius 30 gets 20.
    const double r = std::clamp(radius, 0.0, std::min(width, height) / 2);
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(width, 0);
    path.lineTo(width, height - r);
    path.arcTo(width - 2 * r, height - 2 * r, 2 * r, 2 * r, 0, -90);
    path.lineTo(r, height);
    path.arcTo(0, height - 2 * r, 2 * r, 2 * r, -90, -90);
    path.closeSubpath();
    m_path = path;
}

} // namespace platform
