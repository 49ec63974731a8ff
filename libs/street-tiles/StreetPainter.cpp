#include "StreetPainter.h"

#include "MapStyle.h"
#include "StreetLabels.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace streettiles {

namespace {

// The view in world pixels of the level, and what turns world-square geometry into it.
struct View {
    QTransform toPixels;
    QRectF world; // the view on the world square, grown by what may reach into it
    double metresPerPixel = 0;
    int zoom = 0;

    // A straight street across or along the view has bounds of no width or height, which
    // QRectF::intersects never counts as meeting anything.
    bool sees(const QRectF& bounds) const {
        return bounds.left() <= world.right() && bounds.right() >= world.left() &&
               bounds.top() <= world.bottom() && bounds.bottom() >= world.top();
    }
};

View viewOf(const StreetMap& map, int zoom, QPoint origin, QSize size) {
    const double scale = webmap::worldSize(zoom);
    View view;
    view.zoom = zoom;
    view.toPixels = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(-origin.x(), -origin.y());
    // Streets and their edges reach up to some 60 px beyond their lines at the closest level.
    const double margin = 64.0 / scale;
    view.world =
        QRectF(QPointF(origin) / scale, QSizeF(size) / scale).adjusted(-margin, -margin, margin, margin);
    // One width per level for the whole neighbourhood, so that a street is as wide in every tile.
    view.metresPerPixel = webmap::metresPerPixel(webmap::fromUnit(map.bounds.center()).latitude, zoom);
    return view;
}

void paintAreas(QPainter& painter, const View& view, const std::vector<Area>& areas, const QColor& fill,
                const QColor& edge) {
    painter.setBrush(fill);
    painter.setPen(edge.isValid() ? QPen(edge, 1.0) : QPen(Qt::NoPen));
    for (const Area& area : areas) {
        if (view.sees(area.bounds))
            painter.drawPolygon(view.toPixels.map(area.outline));
    }
}

void paintBuildings(QPainter& painter, const View& view, const std::vector<Building>& buildings) {
    for (const Building& building : buildings) {
        if (!showsBuilding(building.kind, view.zoom) || !view.sees(building.bounds))
            continue;
        switch (building.kind) {
        case BuildingKind::Plain:
            painter.setBrush(colour::building);
            painter.setPen(QPen(colour::buildingEdge, 1.0));
            break;
        case BuildingKind::Restaurant:
            painter.setBrush(colour::restaurant);
            painter.setPen(QPen(colour::restaurantEdge, 1.0));
            break;
        case BuildingKind::Venue:
            painter.setBrush(colour::venue);
            painter.setPen(QPen(colour::venueEdge, 1.5));
            break;
        }
        painter.drawPolygon(view.toPixels.map(building.outline));
    }
}

enum class Layer { Edge, Fill };

void strokeStreet(QPainter& painter, const View& view, const Street& street, Layer layer) {
    const auto stroke = streetStroke(street.kind, view.zoom, view.metresPerPixel);
    if (!stroke || !view.sees(street.bounds))
        return;
    const QPolygonF line = view.toPixels.map(street.line);
    const bool main = street.kind == StreetKind::Main;
    if (layer == Layer::Edge) {
        if (stroke->edge <= 0)
            return;
        const QColor edge = street.bridge ? colour::bridgeCasing : main ? colour::mainCasing : colour::casing;
        const Qt::PenCapStyle cap = street.bridge ? Qt::FlatCap : Qt::RoundCap;
        painter.setPen(QPen(edge, stroke->width + 2 * stroke->edge, Qt::SolidLine, cap, Qt::RoundJoin));
        painter.drawPolyline(line);
        return;
    }
    if (street.kind == StreetKind::Steps) {
        QPen dashes(colour::steps, stroke->width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        dashes.setDashPattern({0.6, 0.6});
        painter.setPen(dashes);
        painter.drawPolyline(line);
        return;
    }
    const Qt::PenCapStyle cap = street.bridge ? Qt::FlatCap : Qt::RoundCap;
    // Without an edge a pale street would vanish into the land: the far levels draw it darker.
    const QColor fill = stroke->edge > 0 ? (main ? colour::mainStreet : colour::street) : colour::farStreet;
    painter.setPen(QPen(fill, stroke->width, Qt::SolidLine, cap, Qt::RoundJoin));
    painter.drawPolyline(line);
}

void paintStreets(QPainter& painter, const View& view, const std::vector<Street>& streets) {
    // Minor streets first, so that at a crossing the greater street runs through; bridges last,
    // as they pass over what lies below them.
    constexpr std::array kOrder{StreetKind::Steps, StreetKind::Lane, StreetKind::Street, StreetKind::Main};
    painter.setBrush(Qt::NoBrush);
    for (const bool bridges : {false, true}) {
        for (const Layer layer : {Layer::Edge, Layer::Fill}) {
            for (const StreetKind kind : kOrder) {
                for (const Street& street : streets) {
                    if (street.kind == kind && street.bridge == bridges)
                        strokeStreet(painter, view, street, layer);
                }
            }
        }
    }
}

} // namespace

void paintStreetMap(QPainter& painter, const StreetMap& map, int zoom, QPoint origin, QSize size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(QPoint(0, 0), size), colour::land);
    const View view = viewOf(map, zoom, origin, size);
    if (view.sees(map.bounds)) {
        paintAreas(painter, view, map.parks, colour::park, showsParkEdge(zoom) ? colour::parkEdge : QColor());
        paintAreas(painter, view, map.water, colour::water, QColor());
        paintBuildings(painter, view, map.buildings);
        paintStreets(painter, view, map.streets);
        paintLabels(painter, map, zoom, QRectF(origin, size));
    }
    painter.restore();
}

QImage renderView(const StreetMap& map, int zoom, QPoint origin, QSize size, int scale) {
    QImage image(size * scale, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintStreetMap(painter, map, zoom, origin, size);
    return image;
}

QImage renderTile(const StreetMap& map, webmap::TileId tile, int scale) {
    const QRect bounds = webmap::tileBounds(tile);
    return renderView(map, tile.zoom, bounds.topLeft(), bounds.size(), scale);
}

} // namespace streettiles
