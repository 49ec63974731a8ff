#include "NoticePlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mapview {

namespace {

// Heights are tried this far apart.
constexpr double kStep = 5;

double coveredArea(const QRectF& box, const std::vector<QRectF>& avoid) {
    double covered = 0;
    for (const QRectF& r : avoid) {
        const QRectF overlap = box & r;
        covered += overlap.width() * overlap.height();
    }
    return covered;
}

} // namespace

QRectF placeNotice(QSizeF size, const QRectF& area, const std::vector<QRectF>& avoid, double preferredTop) {
    const double left = area.left() + (area.width() - size.width()) / 2;
    const double lowest = std::max(area.top(), area.bottom() - size.height());
    QRectF best(QPointF(left, area.top()), size);
    double bestCovered = std::numeric_limits<double>::infinity();
    double bestDistance = std::numeric_limits<double>::infinity();
    // The preferred height itself, then the steps from the top of the area down.
    std::vector<double> tops{std::clamp(preferredTop, area.top(), lowest)};
    for (double top = area.top(); top <= lowest; top += kStep)
        tops.push_back(top);
    tops.push_back(lowest);
    for (const double top : tops) {
        const QRectF box(QPointF(left, top), size);
        const double covered = coveredArea(box, avoid);
        const double distance = std::abs(top - preferredTop);
        if (covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
            best = box;
            bestCovered = covered;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace mapview
