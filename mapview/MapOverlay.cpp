/*
 * Paints the attribution and the notice over the map. setAttribution renders its text once into an
 * image, which paint copies to the corner that attributionRect works out from the current size;
 * the notice is kept as text and laid out at each paint.
 */
#include "MapOverlay.h"

#include <QFontMetricsF>
#include <QPainter>

namespace mapview {

namespace {

QFont overlayFont(int pixelSize) {
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

MapOverlay::MapOverlay(QGraphicsItem* parent)
    : QGraphicsItem(parent) {}

void MapOverlay::setSize(const QSizeF& size) {
    prepareGeometryChange();
    m_size = size;
}

void MapOverlay::setAttribution(const QString& text) {
    // An empty text leaves a null image, which paint skips and which gives attributionRect no
    // area.
    m_attribution = {};
    if (!text.isEmpty()) {
        const QFont font = overlayFont(12);
        const QSizeF textSize = QFontMetricsF(font).size(Qt::TextSingleLine, text);
        // The extra 10 by 4 is the margin around the centred text.
        m_attribution = QImage(textSize.toSize() + QSize(10, 4), QImage::Format_ARGB32_Premultiplied);
        m_attribution.fill(QColor(255, 255, 255, 190));
        QPainter painter(&m_attribution);
        painter.setFont(font);
        painter.setPen(QColor(0x33, 0x33, 0x33));
        painter.drawText(m_attribution.rect(), Qt::AlignCenter, text);
    }
    update();
}

void MapOverlay::setNotice(const QString& text) {
    if (text == m_notice)
        return;
    m_notice = text;
    update();
}

QRectF MapOverlay::attributionRect() const {
    return {QPointF(m_size.width() - m_attribution.width(), m_size.height() - m_attribution.height()),
            m_attribution.size()};
}

QRectF MapOverlay::boundingRect() const {
    return {QPointF(0, 0), m_size};
}

void MapOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!m_attribution.isNull())
        painter->drawImage(attributionRect().topLeft(), m_attribution);
    if (m_notice.isEmpty())
        return;
    painter->save();
    painter->setFont(overlayFont(18));
    // Wrapped in a width 60 less than the view's and then moved right by 30 to be centred again.
    // In a view 400 wide a full line runs from 30 to 370, and the box with its padding of 18 from
    // 12 to 388.
    const QRectF text = painter->boundingRect(QRectF(0, 0, m_size.width() - 60, m_size.height()),
                                              Qt::AlignCenter | Qt::TextWordWrap, m_notice);
    const QRectF box = text.adjusted(-18, -12, 18, 12).translated(30, 0);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0x20, 0x24, 0x2a, 215));
    painter->drawRoundedRect(box, 8, 8);
    painter->setPen(Qt::white);
    // The same flags as for measuring, so the lines break as they did for the box.
    painter->drawText(text.translated(30, 0), Qt::AlignCenter | Qt::TextWordWrap, m_notice);
    painter->restore();
}

} // namespace mapview
