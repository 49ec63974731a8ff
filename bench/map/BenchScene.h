#pragma once

#include "BarePan.h"
#include "MapView.h"

#include <QGraphicsScene>
#include <QImage>
#include <memory>

// The screen the map benchmarks draw: 480 × 800 with a 102 px header, the map below it at
// 480 × 698 with the venue and the 16 restaurants of the app's venue table, rendered whole into
// an image per frame.
//
// Like the app's own display, the screen fills its ground only where no opaque item covers it.
class BenchScene {
public:
    BenchScene();
    ~BenchScene();

    // The venue of the app's table; false when the table could not be read.
    static bool readVenueTable();
    static mapview::GeoPoint venue();
    // The 17 markers' pictures with their centres in world pixels of the level.
    static std::vector<BarePan::Marker> markerPictures(int zoom);

    QGraphicsScene& scene() { return m_scene; }
    // Makes the map (the scene takes it) and fills it with the 17 markers.
    mapview::MapView& addMap(const QString& accessKey, const mapview::MapConfig& config);
    void removeMap();
    mapview::MapView* map() const { return m_map; }
    void render();
    // The least a frame of a map covering the view can cost: the header, and the view's pixels
    // copied from one opaque picture of them.
    void renderPlainCopy();
    const QImage& frame() const { return m_frame; }

private:
    class Ground : public QGraphicsScene {
    public:
        using QGraphicsScene::QGraphicsScene;
        QGraphicsItem* cover = nullptr;

    protected:
        void drawBackground(QPainter* painter, const QRectF& rect) override;
    };

    Ground m_scene;
    QImage m_frame;
    QImage m_viewCopy;
    mapview::MapView* m_map = nullptr;
};
