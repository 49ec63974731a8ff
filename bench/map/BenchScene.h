#pragma once

#include "MapView.h"

#include <QGraphicsScene>
#include <QImage>
#include <memory>

// The screen the map benchmarks draw: 480 × 800 with a 102 px header, the map below it at
// 480 × 698 with the venue and 16 restaurant markers, rendered whole into an image per frame.
//
// Like the app's own display, the screen fills its ground only where no opaque item covers it.
class BenchScene {
public:
    static constexpr mapview::GeoPoint kVenue{51.2108, 7.1045};

    BenchScene();
    ~BenchScene();

    QGraphicsScene& scene() { return m_scene; }
    // Makes the map (the scene takes it) and fills it with the 17 markers.
    mapview::MapView& addMap(const QString& accessKey, const mapview::MapConfig& config);
    void removeMap();
    mapview::MapView* map() const { return m_map; }
    void render();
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
    mapview::MapView* m_map = nullptr;
};
