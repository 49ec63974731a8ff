#pragma once

#include <QGraphicsItem>
#include <QImage>
#include <QString>

namespace mapview {

// What the map writes over its picture: the attribution of the tile source in the bottom right
// corner, and a notice (loading, or why there is no map) in the middle of the map area.
class MapOverlay : public QGraphicsItem {
public:
    explicit MapOverlay(QGraphicsItem* parent);

    void setSize(const QSizeF& size);
    void setAttribution(const QString& text);
    // An empty text shows no notice.
    void setNotice(const QString& text);
    QRectF attributionRect() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QSizeF m_size;
    QString m_notice;
    // Drawn once: a frame of a moving map copies it rather than laying out text again.
    QImage m_attribution;
};

} // namespace mapview
