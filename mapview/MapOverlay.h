#pragma once

#include "MapColours.h"

#include <QFont>
#include <QGraphicsItem>
#include <QImage>
#include <QString>
#include <vector>

namespace mapview {

// What the map writes over its picture: the attribution of the tile source in the bottom right
// corner, and a notice (loading, or why there is no map) in a box that stands clear of the
// markers and the open balloon where it can (NoticePlacement).
class MapOverlay : public QGraphicsItem {
public:
    // Text in the family given (the default font's for an empty name).
    MapOverlay(QGraphicsItem* parent, const QString& fontFamily);

    void setSize(const QSizeF& size);
    // Device pixels per view pixel, at which the attribution is drawn.
    void setPixelRatio(double ratio) { m_ratio = ratio; }
    void setAttribution(const QString& text);
    void setColours(const MapColours& colours);
    // An empty text shows no notice.
    void setNotice(const QString& text);
    // What the notice keeps clear of, in the overlay's coordinates.
    void keepNoticeClearOf(std::vector<QRectF> rects);
    // The notice's box; empty while there is no notice.
    QRectF noticeRect() const { return m_noticeBox; }
    QRectF attributionRect() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QFont font(int pixelSize) const;
    // The notice's box is measured and drawn when its text, the size or the colours change; a
    // moving map only places it.
    void measureNotice();
    QRectF noticeArea() const;
    void placeNotice();
    void drawAttribution();
    void drawNotice();

    QString m_fontFamily;
    QSizeF m_size;
    QString m_notice;
    std::vector<QRectF> m_clearOf;
    QRectF m_noticeBox;
    QSizeF m_noticeSize;
    QImage m_noticePicture;
    QString m_attributionText;
    // Drawn once: a frame of a moving map copies it rather than laying out text again.
    QImage m_attribution;
    double m_ratio = 1;
    MapColours m_colours;
};

} // namespace mapview
