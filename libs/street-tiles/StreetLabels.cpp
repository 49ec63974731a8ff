/*
 * Places and draws the map's names for one view. Geometry comes from the unit square and is scaled
 * to world pixels of the level, where all fitting and placing is done; the view only decides what
 * is skipped and is taken off a centre just before it is drawn. Areas are named once, in their
 * middle, and streets along each segment long enough to hold the name. Any new rule for placing
 * must likewise leave the view out, or names would break at tile edges.
 */
#include "StreetLabels.h"

#include "MapStyle.h"
#include "WebMapScale.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace streettiles {

namespace {

// The face the app's own texts resolve to.
const QString kFamily = QStringLiteral("Open Sans");
// Names repeat along a long street at about this distance, plus their own length.
constexpr double kLabelGap = 320.0;
// Where in its share of a street a name is tried: from the middle outwards, in sixteenths.
constexpr int kPlaceSteps = 8;

QFont labelFont(int pixelSize, QFont::Weight weight, bool italic) {
    QFont font(kFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}

// Projects the point on each segment and clamps to its ends, so that beyond an end the distance is
// to that end. A segment of no length counts as its one point, and a line of fewer than two points
// is infinitely far.
double distanceToLine(QPointF point, const QPolygonF& line) {
    double nearest = INFINITY;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line.at(i);
        const QPointF ab = line.at(i + 1) - a;
        const double lengthSquared = QPointF::dotProduct(ab, ab);
        const double t = lengthSquared > 0
                             ? std::clamp(QPointF::dotProduct(point - a, ab) / lengthSquared, 0.0, 1.0)
                             : 0.0;
        const QPointF gap = point - (a + t * ab);
        nearest = std::min(nearest, std::hypot(gap.x(), gap.y()));
    }
    return nearest;
}

// Text centred on the point and turned by the angle, with a light halo that keeps it legible
// over streets and buildings.
void drawName(QPainter& painter, QPointF centre, double angle, const QString& text, const QFont& font,
              const QColor& colour) {
    const QFontMetricsF metrics(font);
    QPainterPath path;
    // Puts the middle of the text box on the origin: with an ascent of 12 and a descent of 4 the
    // baseline lies 4 below it, and the box runs from -8 to 8.
    path.addText(-metrics.horizontalAdvance(text) / 2.0, (metrics.ascent() - metrics.descent()) / 2.0, font,
                 text);
    painter.save();
    painter.translate(centre);
    painter.rotate(angle);
    painter.setBrush(Qt::NoBrush);
    // The pen straddles the outline, so 1.5 px of halo show outside the letters; the fill drawn
    // next covers the inner half.
    painter.setPen(QPen(colour::halo, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path);
    painter.restore();
}

void labelStreets(QPainter& painter, const StreetMap& map, int zoom, const QRectF& view) {
    const double scale = webmap::worldSize(zoom);
    // Every street is scaled, even those without a name at this level, because a name must keep
    // clear of all of them.
    std::vector<QPolygonF> lines;
    lines.reserve(map.streets.size());
    for (const Street& street : map.streets)
        lines.push_back(QTransform::fromScale(scale, scale).map(street.line));

    for (std::size_t s = 0; s < map.streets.size(); ++s) {
        const Street& street = map.streets[s];
        const auto size = streetLabelSize(street.kind, zoom);
        if (!size)
            continue;
        const bool main = street.kind == StreetKind::Main;
        const QFont font = labelFont(*size, main ? QFont::DemiBold : QFont::Normal, false);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(street.name);
        const double reach = textWidth / 2.0 + 4.0;
        const QPolygonF& line = lines[s];
        for (qsizetype i = 0; i + 1 < line.size(); ++i) {
            const QLineF segment(line.at(i), line.at(i + 1));
            // Names are never bent: each segment is taken alone, and a street made only of short
            // ones stays unnamed.
            if (segment.length() < textWidth + 24.0)
                continue;
            // Kept upright: a line running right to left reads from its other end.
            double angle = std::remainder(-segment.angle(), 360.0);
            // QLineF measures angles counter-clockwise and the painter turns clockwise, hence the
            // minus sign. A segment at 135 degrees gives -135, which becomes 45.
            if (std::abs(angle) > 90.0)
                angle += angle < 0 ? 180.0 : -180.0;
            // A segment of 1000 px with a name of 80 px gives 1000 / 400, so 2 names, each with a
            // share of 500 px and first tried at 250 and 750.
            const int count = std::max(1, static_cast<int>(segment.length() / (textWidth + kLabelGap)));
            const double share = segment.length() / count;
            const QRectF reachedView = view.adjusted(-reach, -reach, reach, reach);
            for (int k = 0; k < count; ++k) {
                // Only the shares that may reach into the view are placed at all.
                const QRectF shareBounds = QRectF(segment.pointAt(k / static_cast<double>(count)),
                                                  segment.pointAt((k + 1) / static_cast<double>(count)))
                                               .normalized();
                // A level or upright segment has bounds without height or width, which
                // QRectF::intersects never counts as meeting anything; the extra pixel gives them
                // some.
                if (!reachedView.intersects(shareBounds.adjusted(-1, -1, 1, 1)))
                    continue;
                // A name over a crossing street would be read as that street's: it moves along its
                // share of the line to the first place clear of the others, or is left out.
                for (int step = 0; step < 2 * kPlaceSteps - 1; ++step) {
                    const int away = (step + 1) / 2;
                    // Steps 0, 1, 2, 3 try 8/16, 7/16, 9/16, 6/16 of the share, and the last two
                    // 1/16 and 15/16.
                    const double place = 0.5 + (step % 2 == 0 ? away : -away) / (2.0 * kPlaceSteps);
                    // Keeps the whole name on the segment. The limits cannot cross: the segment is
                    // at least 24 px longer than the text, and the two reaches take only 8 of
                    // them.
                    const double along = std::clamp((k + place) * share, reach, segment.length() - reach);
                    const QPointF centre = segment.pointAt(along / segment.length());
                    bool crossed = false;
                    // The name counts as a circle of radius reach, whatever its angle. Its own
                    // street is left out, other segments included.
                    for (std::size_t other = 0; other < lines.size() && !crossed; ++other)
                        crossed = other != s && distanceToLine(centre, lines[other]) < reach;
                    if (crossed)
                        continue;
                    // The place is settled before the view is asked, and the search ends here even
                    // if nothing is drawn. Going on to a place inside the view would put the name
                    // elsewhere in each tile.
                    if (reachedView.contains(centre))
                        drawName(painter, centre - view.topLeft(), angle, street.name, font,
                                 main ? colour::mainText : colour::streetText);
                    break;
                }
            }
        }
    }
}

// The area's centre of mass by the shoelace sums. Here area is twice the signed area, hence the
// division by 3 and not 6, and its sign cancels, so either winding works. The square from 0,0 to
// 2,2 gives 24 / (3 * 8) = 1 both ways. An outline without area falls back to the middle of its
// bounds.
QPointF centroid(const QPolygonF& outline) {
    double area = 0;
    QPointF sum;
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QPointF a = outline.at(i);
        const QPointF b = outline.at((i + 1) % outline.size());
        const double cross = a.x() * b.y() - b.x() * a.y();
        area += cross;
        sum += (a + b) * cross;
    }
    return area != 0 ? sum / (3.0 * area) : outline.boundingRect().center();
}

void labelAreas(QPainter& painter, const std::vector<Area>& areas, int zoom, const QRectF& view, bool water) {
    const auto size = areaLabelSize(zoom);
    if (!size)
        return;
    const double scale = webmap::worldSize(zoom);
    const QFont font = labelFont(*size, QFont::Normal, water);
    const QFontMetricsF metrics(font);
    for (const Area& area : areas) {
        if (area.name.isEmpty())
            continue;
        const QRectF bounds(area.bounds.topLeft() * scale, area.bounds.size() * scale);
        const double textWidth = metrics.horizontalAdvance(area.name);
        // A long narrow area is named along its length.
        const bool upright = bounds.height() > 2.0 * bounds.width();
        const double length = upright ? bounds.height() : bounds.width();
        const double breadth = upright ? bounds.width() : bounds.height();
        // The name must fit in four fifths of the bounds both ways: an area of 100 by 300 px is
        // named upright, with at most 240 px of text.
        if (textWidth > 0.8 * length || metrics.height() > 0.8 * breadth)
            continue;
        const QPointF centre = centroid(area.outline) * scale;
        const double reach = textWidth / 2.0 + metrics.height();
        if (!view.adjusted(-reach, -reach, reach, reach).contains(centre))
            continue;
        drawName(painter, centre - view.topLeft(), upright ? -90.0 : 0.0, area.name, font,
                 water ? colour::waterText : colour::parkText);
    }
}

} // namespace

// Streets come last, so their names lie over those of areas where they meet.
void paintLabels(QPainter& painter, const StreetMap& map, int zoom, QRectF view) {
    labelAreas(painter, map.water, zoom, view, true);
    labelAreas(painter, map.parks, zoom, view, false);
    labelStreets(painter, map, zoom, view);
}

} // namespace streettiles
