#pragma once

#include "StreetMap.h"

#include <QColor>
#include <optional>

namespace streettiles {

// A quiet map: light land, soft water and green, white streets with a thin edge, and grey names,
// so that the app's markers are what the eye finds first.
namespace colour {
inline const QColor land{0xEE, 0xEC, 0xE6};
inline const QColor water{0xB6, 0xD3, 0xE6};
inline const QColor waterText{0x3F, 0x6E, 0x8F};
inline const QColor park{0xD3, 0xE6, 0xC6};
inline const QColor parkEdge{0xBF, 0xD8, 0xAF};
inline const QColor parkText{0x3E, 0x6B, 0x35};
inline const QColor building{0xE2, 0xDE, 0xD6};
inline const QColor buildingEdge{0xD0, 0xCA, 0xC0};
inline const QColor restaurant{0xF1, 0xDE, 0xC9};
inline const QColor restaurantEdge{0xD9, 0xB8, 0x93};
inline const QColor venue{0xCF, 0xD6, 0xE6};
inline const QColor venueEdge{0x8B, 0x98, 0xB5};
inline const QColor street{0xFF, 0xFF, 0xFF};
inline const QColor mainStreet{0xFD, 0xF6, 0xE4};
inline const QColor casing{0xC9, 0xC3, 0xB8};
inline const QColor mainCasing{0xD6, 0xC6, 0xA4};
inline const QColor farStreet{0xD9, 0xC8, 0xA2};
inline const QColor bridgeCasing{0x9A, 0x95, 0x8C};
inline const QColor steps{0xB5, 0xAE, 0xA3};
inline const QColor streetText{0x56, 0x60, 0x6B};
inline const QColor mainText{0x45, 0x4C, 0x55};
inline const QColor halo{0xFF, 0xFF, 0xFF, 0xE6};
} // namespace colour

// How a street draws at a level: the width of its fill and of its edge on each side, in pixels.
struct StreetStroke {
    double width = 0;
    double edge = 0;
};

// Nothing when the street is not drawn at the level.
std::optional<StreetStroke> streetStroke(StreetKind kind, int zoom, double metresPerPixel);
// The pixel size of a street's name at the level; nothing when names of its kind are not shown.
std::optional<int> streetLabelSize(StreetKind kind, int zoom);
// The pixel size of the names of water and parks; nothing below the level that shows them.
std::optional<int> areaLabelSize(int zoom);
bool showsBuilding(BuildingKind kind, int zoom);
bool showsParkEdge(int zoom);

} // namespace streettiles
