#include "StreetMap.h"

#include "WebMapScale.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace streettiles {

namespace {

using Problem = QString;

std::optional<QPolygonF> readPoints(const QJsonValue& value, qsizetype least, Problem& problem) {
    const QJsonArray points = value.toArray();
    if (points.size() < least) {
        problem = QStringLiteral("needs at least %1 points").arg(least);
        return std::nullopt;
    }
    QPolygonF polygon;
    for (const auto& point : points) {
        const QJsonArray pair = point.toArray();
        const double latitude = pair.at(0).toDouble(NAN);
        const double longitude = pair.at(1).toDouble(NAN);
        if (pair.size() != 2 || !(std::abs(latitude) < webmap::kMaxLatitude) ||
            !(std::abs(longitude) <= 180.0)) {
            problem = QStringLiteral("has a point that is not [latitude, longitude]");
            return std::nullopt;
        }
        polygon << webmap::toUnit({latitude, longitude});
    }
    return polygon;
}

template <typename Kind, std::size_t N>
std::optional<Kind> readKind(const QJsonObject& feature,
                             const std::array<std::pair<const char*, Kind>, N>& kinds, Problem& problem) {
    const QString kind = feature.value(QLatin1String("kind")).toString();
    QStringList names;
    for (const auto& [name, value] : kinds) {
        if (kind == QLatin1String(name))
            return value;
        names << QLatin1String(name);
    }
    problem = QStringLiteral("has the kind '%1', not one of %2").arg(kind, names.join(QLatin1String(", ")));
    return std::nullopt;
}

constexpr std::array<std::pair<const char*, StreetKind>, 4> kStreetKinds{{{"main", StreetKind::Main},
                                                                          {"street", StreetKind::Street},
                                                                          {"lane", StreetKind::Lane},
                                                                          {"steps", StreetKind::Steps}}};
constexpr std::array<std::pair<const char*, BuildingKind>, 3> kBuildingKinds{
    {{"plain", BuildingKind::Plain},
     {"restaurant", BuildingKind::Restaurant},
     {"venue", BuildingKind::Venue}}};

std::optional<Area> readArea(const QJsonObject& feature, Problem& problem) {
    auto outline = readPoints(feature.value(QLatin1String("outline")), 3, problem);
    if (!outline)
        return std::nullopt;
    return Area{feature.value(QLatin1String("name")).toString(), *outline, outline->boundingRect()};
}

std::optional<Street> readStreet(const QJsonObject& feature, Problem& problem) {
    const QString name = feature.value(QLatin1String("name")).toString();
    if (name.isEmpty()) {
        problem = QStringLiteral("has no name");
        return std::nullopt;
    }
    const auto kind = readKind(feature, kStreetKinds, problem);
    auto line = kind ? readPoints(feature.value(QLatin1String("points")), 2, problem) : std::nullopt;
    if (!line)
        return std::nullopt;
    return Street{name, *kind, feature.value(QLatin1String("bridge")).toBool(), *line, line->boundingRect()};
}

std::optional<Building> readBuilding(const QJsonObject& feature, Problem& problem) {
    const auto kind = readKind(feature, kBuildingKinds, problem);
    auto outline = kind ? readPoints(feature.value(QLatin1String("outline")), 3, problem) : std::nullopt;
    if (!outline)
        return std::nullopt;
    return Building{feature.value(QLatin1String("name")).toString(), *kind, *outline,
                    outline->boundingRect()};
}

// Reads every feature of one list with its reader; the problem names the list and the index.
template <typename Feature, typename Reader>
bool readList(const QJsonObject& root, const char* list, Reader reader, std::vector<Feature>& into,
              QRectF& bounds, Problem& problem) {
    const QJsonValue value = root.value(QLatin1String(list));
    if (!value.isArray()) {
        problem = QStringLiteral("the street data has no list '%1'").arg(QLatin1String(list));
        return false;
    }
    const QJsonArray features = value.toArray();
    for (qsizetype i = 0; i < features.size(); ++i) {
        Problem featureProblem;
        auto feature = reader(features.at(i).toObject(), featureProblem);
        if (!feature) {
            problem = QStringLiteral("%1[%2] %3").arg(QLatin1String(list)).arg(i).arg(featureProblem);
            return false;
        }
        bounds = bounds.isNull() ? feature->bounds : bounds.united(feature->bounds);
        into.push_back(std::move(*feature));
    }
    return true;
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
    Problem problem;
    const bool read = readList(root, "water", readArea, map.water, map.bounds, problem) &&
                      readList(root, "parks", readArea, map.parks, map.bounds, problem) &&
                      readList(root, "streets", readStreet, map.streets, map.bounds, problem) &&
                      readList(root, "buildings", readBuilding, map.buildings, map.bounds, problem);
    if (!read)
        return platform::Outcome<StreetMap>::failure(problem);
    return map;
}

QByteArray builtInStreetData() {
    QFile file(QStringLiteral(":/streettiles/streets.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace streettiles
