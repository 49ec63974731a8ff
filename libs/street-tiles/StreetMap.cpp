/*
 * Turns the street data from JSON into a StreetMap, checking it on the way. One generic list
 * reader runs over the four lists in turn, hands each feature to the reader for its type and
 * gathers the bounds of the whole map. Points are projected to the unit square as they are read,
 * so nothing later sees degrees. The first problem stops the reading and is passed up as text, and
 * the caller then gets no map at all.
 */
#include "StreetMap.h"

#include "WebMapScale.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cmath>
#include <utility>

namespace streettiles {

namespace {

// The problems of the feature readers start with a verb, as readList puts the feature before them:
// "streets[3] has no name".
template <typename T> using Read = platform::Outcome<T>;

// A value that is missing or not an array reads as an empty array, and so fails on the count.
Read<QPolygonF> readPoints(const QJsonValue& value, qsizetype least) {
    const QJsonArray points = value.toArray();
    if (points.size() < least)
        return Read<QPolygonF>::failure(QStringLiteral("needs at least %1 points").arg(least));
    QPolygonF polygon;
    for (const auto& point : points) {
        const QJsonArray pair = point.toArray();
        // A coordinate that is missing or no number becomes NaN. Every comparison with NaN is
        // false, so the checks below ask for "not within range"; written as "beyond the range"
        // they would let it through.
        const double latitude = pair.at(0).toDouble(NAN);
        const double longitude = pair.at(1).toDouble(NAN);
        if (pair.size() != 2 || !(std::abs(latitude) < webmap::kMaxLatitude) ||
            !(std::abs(longitude) <= 180.0))
            return Read<QPolygonF>::failure(QStringLiteral("has a point that is not [latitude, longitude]"));
        polygon << webmap::toUnit({latitude, longitude});
    }
    return polygon;
}

template <typename Kind, std::size_t N>
Read<Kind> readKind(const QJsonObject& feature, const std::array<std::pair<const char*, Kind>, N>& kinds) {
    // A missing kind reads as an empty text, which matches no name and is refused like an unknown
    // one.
    const QString kind = feature.value(QLatin1String("kind")).toString();
    QStringList names;
    for (const auto& [name, value] : kinds) {
        if (kind == QLatin1String(name))
            return value;
        names << QLatin1String(name);
    }
    // Both texts go in with one call to arg, so a "%2" inside the kind read from the data is not
    // taken for a placeholder.
    return Read<Kind>::failure(
        QStringLiteral("has the kind '%1', not one of %2").arg(kind, names.join(QLatin1String(", "))));
}

// The names as the data spells them, in the order a problem lists them. A kind added to the enum
// cannot be read until it has an entry here.
constexpr std::array<std::pair<const char*, StreetKind>, 4> kStreetKinds{{{"main", StreetKind::Main},
                                                                          {"street", StreetKind::Street},
                                                                          {"lane", StreetKind::Lane},
                                                                          {"steps", StreetKind::Steps}}};
constexpr std::array<std::pair<const char*, BuildingKind>, 3> kBuildingKinds{
    {{"plain", BuildingKind::Plain},
     {"restaurant", BuildingKind::Restaurant},
     {"venue", BuildingKind::Venue}}};

// The name may be missing, which leaves the area unlabelled. The outline need not repeat its first
// point, as painting and the centroid both close it.
Read<Area> readArea(const QJsonObject& feature) {
    const auto outline = readPoints(feature.value(QLatin1String("outline")), 3);
    if (!outline)
        return Read<Area>::failure(outline.problem());
    return Area{feature.value(QLatin1String("name")).toString(), outline.value(), outline->boundingRect()};
}

// Unlike areas and buildings, a street must have a name. A missing "bridge" reads as false. The
// bounds of a street running due east have no height, so they must not be tested with
// QRectF::intersects.
Read<Street> readStreet(const QJsonObject& feature) {
    const QString name = feature.value(QLatin1String("name")).toString();
    if (name.isEmpty())
        return Read<Street>::failure(QStringLiteral("has no name"));
    const auto kind = readKind(feature, kStreetKinds);
    if (!kind)
        return Read<Street>::failure(kind.problem());
    const auto line = readPoints(feature.value(QLatin1String("points")), 2);
    if (!line)
        return Read<Street>::failure(line.problem());
    return Street{name, kind.value(), feature.value(QLatin1String("bridge")).toBool(), line.value(),
                  line->boundingRect()};
}

Read<Building> readBuilding(const QJsonObject& feature) {
    const auto kind = readKind(feature, kBuildingKinds);
    if (!kind)
        return Read<Building>::failure(kind.problem());
    const auto outline = readPoints(feature.value(QLatin1String("outline")), 3);
    if (!outline)
        return Read<Building>::failure(outline.problem());
    return Building{feature.value(QLatin1String("name")).toString(), kind.value(), outline.value(),
                    outline->boundingRect()};
}

// Reads every feature of one list with its reader into the map; the problem names the list and
// the index.
template <typename Feature, typename Reader>
platform::Done readList(const QJsonObject& root, const char* list, Reader reader, std::vector<Feature>& into,
                        QRectF& bounds) {
    // An empty list is accepted, a missing one is not.
    const QJsonValue value = root.value(QLatin1String(list));
    if (!value.isArray())
        return platform::Done::failure(
            QStringLiteral("the street data has no list '%1'").arg(QLatin1String(list)));
    const QJsonArray features = value.toArray();
    for (qsizetype i = 0; i < features.size(); ++i) {
        // An entry that is not an object reads as an empty one, which each reader refuses for what
        // it lacks.
        Read<Feature> feature = reader(features.at(i).toObject());
        if (!feature)
            return platform::Done::failure(
                QStringLiteral("%1[%2] %3").arg(QLatin1String(list)).arg(i).arg(feature.problem()));
        // The caller passes the same rectangle for all four lists: it starts null, takes the first
        // feature's bounds and from then on only grows.
        bounds = bounds.isNull() ? feature->bounds : bounds.united(feature->bounds);
        into.push_back(std::move(feature).value());
    }
    return {};
}

} // namespace

platform::Outcome<StreetMap> readStreetMap(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return platform::Outcome<StreetMap>::failure(
            QStringLiteral("the street data is not a JSON object (%1)").arg(error.errorString()));
    const QJsonObject root = document.object();
    StreetMap map;
    map.name = root.value(QLatin1String("name")).toString();
    // Each list is read only if those before it were, so read still holds the first problem at the
    // end.
    platform::Done read = readList(root, "water", readArea, map.water, map.bounds);
    if (read)
        read = readList(root, "parks", readArea, map.parks, map.bounds);
    if (read)
        read = readList(root, "streets", readStreet, map.streets, map.bounds);
    if (read)
        read = readList(root, "buildings", readBuilding, map.buildings, map.bounds);
    if (!read)
        return platform::Outcome<StreetMap>::failure(read.problem());
    return map;
}

// Empty when the resource cannot be opened, which readStreetMap then refuses, as empty input is
// not a JSON object.
QByteArray builtInStreetData() {
    QFile file(QStringLiteral(":/streettiles/streets.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace streettiles
