#pragma once

#include "MapColours.h"

#include <QGraphicsObject>
#include <QImage>
#include <QTextDocument>

namespace mapview {

// The information balloon of a marker: its info text as HTML in a rounded box with a close
// control, and a tip that points down at the marker. The balloon's own (0, 0) is the tip.
class Balloon : public QGraphicsObject {
    Q_OBJECT

public:
    static constexpr double kMaxTextWidth = 250;

    // Text in the family given (the default font's for an empty name).
    Balloon(QGraphicsItem* parent, const QString& fontFamily);

    // Line feeds in the info text break the line: info texts set the name and the address apart
    // with them.
    void setHtml(const QString& html);
    const QString& html() const { return m_html; }
    void setColours(const MapColours& colours);
    // The close control, in the balloon's coordinates.
    QRectF closeRect() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QRectF bodyRect() const;
    void drawPicture(double ratio);

    QString m_html;
    QTextDocument m_text;
    MapColours m_colours;
    // Drawn once for its text, colours and the display's pixel ratio: a frame of a moving map
    // copies it rather than laying out its text and outline again.
    QImage m_picture;
};

} // namespace mapview
