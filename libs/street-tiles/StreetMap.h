#pragma once

#include "Outcome.h"

#include <QByteArray>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <vector>

namespace streettiles {

enum class StreetKind { Main, Street, Lane, Steps };
enum class BuildingKind { Plain, Restaurant, Venue };

// Geometry is held on the unit square of the projection (webmap::toUnit), so that drawing a level only scales
// it.
struct Street {
    QString name;
    StreetKind kind = StreetKind::Street;
    bool bridge = false;
    QPolygonF line;
    QRectF bounds;
};

struct Area {
    QString name;
    QPolygonF outline;
    QRectF bounds;
};

struct Building {
    QString name; // empty for a plain building
    BuildingKind kind = BuildingKind::Plain;
    QPolygonF outline;
    QRectF bounds;
};

// The neighbourhood the tiles show: water, parks, streets and buildings. Beyond its bounds
// there is plain land.
struct StreetMap {
    QString name;
    std::vector<Area> water;
    std::vector<Area> parks;
    std::vector<Street> streets;
    std::vector<Building> buildings;
    QRectF bounds;
};

// Reads the street data (JSON, points as [latitude, longitude]); the problem names the first
// feature that is not as it should be.
platform::Outcome<StreetMap> readStreetMap(const QByteArray& json);

// The street data built into the library, assets/map/streets.json.
QByteArray builtInStreetData();

} // namespace streettiles
