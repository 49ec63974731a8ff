#include "BenchScene.h"

#include <QGraphicsPixmapItem>
#include <QPainter>

namespace {

QPixmap markerPicture(int width, int height, const QColor& colour) {
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(QRectF(1, 1, width - 2, height - 2));
    return picture;
}

} // namespace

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
    m_scene.addRect(0, 0, 480, 102, Qt::NoPen, QColor(0x1E, 0x2A, 0x3A));
}

BenchScene::~BenchScene() {
    removeMap();
}

mapview::MapView& BenchScene::addMap(const QString& accessKey, const mapview::MapConfig& config) {
    m_map = new mapview::MapView(accessKey, config);
    m_map->setSize(480, 698);
    m_map->setCentre(kVenue.latitude, kVenue.longitude);
    m_map->setZoomLevel(14);
    m_map->setPos(0, 102);
    m_map->addMarker(kVenue.latitude, kVenue.longitude,
                     new QGraphicsPixmapItem(markerPicture(48, 48, Qt::red)), 48, 48,
                     "<b>Quillon</b>\n\n12 Harbour Row");
    const QPixmap food = markerPicture(30, 31, QColor(0xE0, 0x8A, 0x1E));
    for (int i = 0; i < 16; ++i) {
        const double latitude = kVenue.latitude + 0.004 * (double(i % 4) - 1.5);
        const int column = i / 4;
        const double longitude = kVenue.longitude + 0.006 * (column - 1.5);
        m_map->addMarker(latitude, longitude, new QGraphicsPixmapItem(food), 30, 31,
                         QString("<b>Restaurant %1</b>\n\n%1 Quay Lane").arg(i + 1));
    }
    m_scene.addItem(m_map);
    m_scene.cover = m_map;
    return *m_map;
}

void BenchScene::removeMap() {
    m_scene.cover = nullptr;
    delete m_map;
    m_map = nullptr;
}

void BenchScene::render() {
    QPainter painter(&m_frame);
    m_scene.render(&painter, QRectF(m_frame.rect()), m_scene.sceneRect());
}
