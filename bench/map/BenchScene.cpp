/*
 * Reads the venue and restaurants from a JSON file into one table that all screens share, and
 * builds from it a scene with a header and a map that is rendered into an in-memory image.
 * readVenueTable() has to succeed first, since venue() and addMap() take the table's front row
 * unchecked. addMap() then places the map and its markers, and render() draws the scene into
 * m_frame, from which renderPlainCopy() takes its picture.
 */
#include "BenchScene.h"

#include <QFile>
#include <QGraphicsPixmapItem>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace {

const QColor kHeader(0x1F, 0x2A, 0x44);

struct Place {
    mapview::GeoPoint point;
    QString html;
};

std::vector<Place>& places() {
    static std::vector<Place> table;
    return table;
}

// Missing keys give 0 degrees or empty text; the escaping keeps a name such as "A & B" from being
// read as markup.
Place placeOf(const QJsonObject& o, const QString& titleKey, const QString& subtitleKey) {
    return {{o.value("latitude").toDouble(), o.value("longitude").toDouble()},
            "<b>" + o.value(titleKey).toString().toHtmlEscaped() + "</b>\n\n" +
                o.value(subtitleKey).toString().toHtmlEscaped()};
}

QPixmap markerPicture(int width, int height, const QColor& colour) {
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(QPen(Qt::white, 2));
    // The 2 px pen straddles the outline, so the inset of 1 keeps the whole stroke inside the
    // picture.
    painter.drawEllipse(QRectF(1, 1, width - 2, height - 2));
    return picture;
}

QPixmap venuePicture() {
    return markerPicture(48, 48, Qt::red);
}

QPixmap restaurantPicture() {
    return markerPicture(30, 31, QColor(0xE0, 0x8A, 0x1E));
}

} // namespace

bool BenchScene::readVenueTable() {
    QFile file(QStringLiteral(QUILLON_VENUE_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    places().clear();
    places().push_back(placeOf(table.value("venue").toObject(), "name", "address"));
    const QJsonArray restaurants = table.value("restaurants").toArray();
    for (const QJsonValue restaurant : restaurants)
        places().push_back(placeOf(restaurant.toObject(), "title", "subtitle"));
    // One venue and 16 restaurants; on any other count the rows read so far stay in the table.
    return places().size() == 17;
}

mapview::GeoPoint BenchScene::venue() {
    return places().front().point;
}

std::vector<BarePan::Marker> BenchScene::markerPictures(int zoom) {
    std::vector<BarePan::Marker> markers;
    const QPixmap food = restaurantPicture();
    for (const Place& place : places())
        markers.push_back(
            {mapview::toWorldPixel(place.point, zoom), markers.empty() ? venuePicture() : food});
    return markers;
}

// Hidden or absent, the cover leaves the whole rect to fill. If the map reports its full 480 × 698
// as opaque, only the 480 × 102 strip above it is filled.
void BenchScene::Ground::drawBackground(QPainter* painter, const QRectF& rect) {
    QRegion ground(rect.toAlignedRect());
    if (cover && cover->isVisible())
        ground -= cover->mapToScene(cover->opaqueArea()).boundingRect().toAlignedRect();
    for (const QRect& r : ground)
        painter->fillRect(r, backgroundBrush());
}

BenchScene::BenchScene()
    : m_scene(0, 0, 480, 800)
    , m_frame(480, 800, QImage::Format_ARGB32_Premultiplied) {
    m_scene.setBackgroundBrush(QColor(0xF4, 0xF5, 0xF7));
    m_scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    m_scene.addRect(0, 0, 480, 102, Qt::NoPen, kHeader);
}

BenchScene::~BenchScene() {
    removeMap();
}

mapview::MapView& BenchScene::addMap(const QString& accessKey, const mapview::MapConfig& config) {
    m_map = new mapview::MapView(accessKey, config);
    m_map->setSize(480, 698);
    m_map->setCentre(venue().latitude, venue().longitude);
    m_map->setZoomLevel(14);
    m_map->setPos(0, 102);
    const Place& hall = places().front();
    const QPixmap venuePin = venuePicture();
    m_map->addMarker(hall.point.latitude, hall.point.longitude, new QGraphicsPixmapItem(venuePin),
                     venuePin.width(), venuePin.height(), hall.html);
    const QPixmap food = restaurantPicture();
    // Row 0, the venue, is already on the map.
    for (std::size_t i = 1; i < places().size(); ++i)
        m_map->addMarker(places()[i].point.latitude, places()[i].point.longitude,
                         new QGraphicsPixmapItem(food), food.width(), food.height(), places()[i].html);
    m_scene.addItem(m_map);
    m_scene.cover = m_map;
    return *m_map;
}

void BenchScene::removeMap() {
    // Cleared before the delete so that drawBackground() can't follow a dangling pointer; with no
    // map, the call does nothing.
    m_scene.cover = nullptr;
    delete m_map;
    m_map = nullptr;
}

void BenchScene::render() {
    QPainter painter(&m_frame);
    m_scene.render(&painter, QRectF(m_frame.rect()), m_scene.sceneRect());
}

void BenchScene::renderPlainCopy() {
    // Taken once and then reused, so render() must have drawn the map before the first call. RGB32
    // has no alpha, which spares the draw any blending.
    if (m_viewCopy.isNull())
        m_viewCopy = m_frame.copy(0, 102, 480, 698).convertToFormat(QImage::Format_RGB32);
    QPainter painter(&m_frame);
    painter.fillRect(0, 0, 480, 102, kHeader);
    painter.drawImage(0, 102, m_viewCopy);
}
