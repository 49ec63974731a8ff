// Draws the static map picture: the venue's neighbourhood from the same street data and drawing
// as the live tiles, centred on the venue at level 14, with the venue and the restaurants marked
// by the app's own marker pictures, centre on position, the restaurants in table order, each
// with its number in the app's restaurant list (nearest the venue first), so that the picture
// reads on its own beside the list. Beside
// OUT_PNG it writes the same picture drawn at 2 and 3 times the resolution, for displays of
// those densities: map/staticMap.png gives map/staticMap@2x.png and map/staticMap@3x.png.
//
// usage: quillon-static-map VENUE_JSON MARKERS_DIR OUT_PNG

#include "GreatCircle.h"
#include "OffscreenPainting.h"
#include "StaticMapFrame.h"
#include "StreetPainter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Gives back the exit code 1, so that main can report and leave in one statement; wrong usage
// exits with 2 instead.
int fail(const QString& problem) {
    std::fprintf(stderr, "quillon-static-map: %s\n", problem.toLocal8Bit().constData());
    return 1;
}

webmap::GeoPoint positionOf(const QJsonObject& place) {
    return {place.value(QLatin1String("latitude")).toDouble(NAN),
            place.value(QLatin1String("longitude")).toDouble(NAN)};
}

bool drawMarker(QPainter& painter, QSvgRenderer& picture, QSizeF size, QPointF centre) {
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()))
        return false;
    // Half the size is taken off to get the corner: a 48 by 48 marker centred on (240, 349) fills
    // the square from (216, 325).
    picture.render(&painter, QRectF(centre - QPointF(size.width(), size.height()) / 2.0, size));
    return true;
}

// The number of a restaurant's pin, on a white tag up and to the right of it, within the pin's
// surroundings (36 pixels).
void drawNumber(QPainter& painter, QPointF pin, int number) {
    const QRectF tag(pin + QPointF(6, -20), QSizeF(number < 10 ? 16 : 22, 16));
    painter.setPen(QPen(QColor(0x1F2A44), 1.2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(tag, 4, 4);
    QFont font(QStringLiteral("Open Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(tag, Qt::AlignCenter, QString::number(number));
}

// The restaurants' positions, and their numbers: by distance from the venue, nearest first, as
// the list orders them (the same distance, with places at the same distance in table order).
std::vector<std::pair<webmap::GeoPoint, int>> numbered(const QJsonArray& restaurants,
                                                       webmap::GeoPoint venue) {
    std::vector<std::pair<webmap::GeoPoint, double>> measured;
    for (const auto& restaurant : restaurants) {
        const webmap::GeoPoint at = positionOf(restaurant.toObject());
        measured.emplace_back(at, webmap::greatCircleMetres(venue, at));
    }
    std::vector<std::size_t> order(measured.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return measured[a].second < measured[b].second; });
    std::vector<std::pair<webmap::GeoPoint, int>> out(measured.size());
    for (std::size_t rank = 0; rank < order.size(); ++rank)
        out[order[rank]] = {measured[order[rank]].first, static_cast<int>(rank) + 1};
    return out;
}

// "staticMap.png" at 2: "staticMap@2x.png".
QString atScale(const QString& png, int scale) {
    QString file = png;
    return file.insert(file.lastIndexOf(QLatin1Char('.')), QStringLiteral("@%1x").arg(scale));
}

} // namespace

int main(int argc, char** argv) {
    const streettiles::OffscreenPainting painting;
    QLoggingCategory::setFilterRules(QStringLiteral("qt.svg*=false"));
    if (argc != 4) {
        std::fputs("usage: quillon-static-map VENUE_JSON MARKERS_DIR OUT_PNG\n", stderr);
        return 2;
    }
    const QString venuePath = QFile::decodeName(argv[1]);
    const QDir markers(QFile::decodeName(argv[2]));
    const QString out = QFile::decodeName(argv[3]);

    const auto map = streettiles::readStreetMap(streettiles::builtInStreetData());
    if (!map)
        return fail(map.problem());
    QFile venueFile(venuePath);
    if (!venueFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(venuePath));
    const QJsonObject content = QJsonDocument::fromJson(venueFile.readAll()).object();
    const webmap::GeoPoint venue = positionOf(content.value(QLatin1String("venue")).toObject());
    QSvgRenderer eventMarker(markers.filePath(QStringLiteral("EventMarker.svg")));
    QSvgRenderer foodMarker(markers.filePath(QStringLiteral("FoodMarker.svg")));
    if (!eventMarker.isValid() || !foodMarker.isValid())
        return fail(QStringLiteral("cannot read the marker pictures in %1").arg(markers.path()));

    const webmap::StaticMapFrame frame = webmap::staticMapFrame(venue);
    for (const int scale : {1, 2, 3}) {
        QImage image = streettiles::renderView(map.value(), frame.zoom, frame.origin, frame.size, scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        bool placed = drawMarker(painter, eventMarker, webmap::kEventMarkerSize, frame.pointAt(venue));
        const auto restaurants = numbered(content.value(QLatin1String("restaurants")).toArray(), venue);
        for (const auto& [at, number] : restaurants)
            placed = drawMarker(painter, foodMarker, webmap::kFoodMarkerSize, frame.pointAt(at)) && placed;
        // The numbers above every pin.
        for (const auto& [at, number] : restaurants) {
            if (placed)
                drawNumber(painter, frame.pointAt(at), number);
        }
        painter.end();
        if (!placed)
            return fail(QStringLiteral("%1 has a place without a latitude and a longitude").arg(venuePath));
        const QString file = scale == 1 ? out : atScale(out, scale);
        if (!QDir().mkpath(QFileInfo(file).path()) || !image.save(file, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(file));
    }
    return 0;
}
