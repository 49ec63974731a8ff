#include "MapStyle.h"

#include "WebMapScale.h"

#include <algorithm>

namespace streettiles {

namespace {

struct KindStyle {
    int fromZoom;       // the first level that draws the kind
    int labelsFromZoom; // the first level that names it
    double widthMetres; // its width on the ground
    double leastWidth;  // its width in pixels at the first level
};

KindStyle kindStyle(StreetKind kind) {
    switch (kind) {
    case StreetKind::Main:
        return {11, 14, 18.0, 1.5};
    case StreetKind::Street:
        return {13, 15, 13.0, 1.2};
    case StreetKind::Lane:
        return {14, 16, 8.0, 1.0};
    case StreetKind::Steps:
        return {15, 17, 4.0, 1.5};
    }
    return {webmap::kMaxZoom + 1, webmap::kMaxZoom + 1, 0, 0};
}

} // namespace

std::optional<StreetStroke> streetStroke(StreetKind kind, int zoom, double metresPerPixel) {
    const KindStyle style = kindStyle(kind);
    if (zoom < style.fromZoom)
        return std::nullopt;
    // A little wider than the ground width at the middle levels, so that the network reads as one.
    const double growth = 1.0 + 0.25 * std::clamp(zoom - style.fromZoom, 0, 4);
    const double width = std::max(style.leastWidth * growth, style.widthMetres / metresPerPixel);
    const double edge = zoom >= 13 ? std::clamp(width / 10.0, 0.75, 1.5) : 0.0;
    return StreetStroke{width, edge};
}

std::optional<int> streetLabelSize(StreetKind kind, int zoom) {
    if (zoom < kindStyle(kind).labelsFromZoom)
        return std::nullopt;
    return std::min(10 + (zoom - 14) / 2 + (kind == StreetKind::Main ? 1 : 0), 13);
}

std::optional<int> areaLabelSize(int zoom) {
    if (zoom < 14)
        return std::nullopt;
    return std::min(11 + (zoom - 14) / 2, 14);
}

bool showsBuilding(BuildingKind kind, int zoom) {
    return zoom >= (kind == BuildingKind::Plain ? 15 : 14);
}

bool showsParkEdge(int zoom) {
    return zoom >= 15;
}

} // namespace streettiles
