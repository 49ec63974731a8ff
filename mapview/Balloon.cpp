/*
 * Lays out an info text and paints it, with its outline and close cross, from a cached image. The
 * text's size sets bodyRect, from which closeRect, boundingRect and the drawing follow. setHtml
 * and setColours drop the image, and the next paint draws it again for the device's pixel ratio.
 */
#include "Balloon.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace mapview {

namespace {

constexpr double kPadding = 12;
constexpr double kCloseSize = 26;
constexpr double kTipHeight = 14;
constexpr double kTipHalfWidth = 11;
constexpr double kCornerRadius = 8;

} // namespace

Balloon::Balloon(QGraphicsItem* parent, const QString& fontFamily)
    : QGraphicsObject(parent) {
    QFont font;
    if (!fontFamily.isEmpty())
        font.setFamily(fontFamily);
    font.setPixelSize(17);
    m_text.setDefaultFont(font);
    m_text.setDocumentMargin(0);
}

void Balloon::setHtml(const QString& html) {
    // Must come before the text changes: boundingRect follows the text's size, and the scene still
    // needs the old one.
    prepareGeometryChange();
    m_html = html;
    QString withBreaks = html;
    withBreaks.replace('\n', "<br>");
    m_text.setHtml(withBreaks);
    // With no width set, the text reports its ideal width unwrapped; the next call keeps that
    // width, or wraps at 250 when it is longer.
    m_text.setTextWidth(-1);
    m_text.setTextWidth(std::min(m_text.idealWidth(), kMaxTextWidth));
    m_picture = {};
    update();
}

void Balloon::setColours(const MapColours& colours) {
    m_colours = colours;
    m_picture = {};
    update();
}

QRectF Balloon::bodyRect() const {
    const QSizeF text = m_text.size();
    // A text 100 wide and 20 high gives a body 12 + 100 + 6 + 26 + 6 = 150 wide and 26 + 24 = 50
    // high, from y -64 to -14.
    const double width = kPadding + text.width() + kPadding / 2 + kCloseSize + kPadding / 2;
    const double height = std::max(text.height(), kCloseSize) + 2 * kPadding;
    return {-width / 2, -kTipHeight - height, width, height};
}

QRectF Balloon::closeRect() const {
    const QRectF body = bodyRect();
    return {body.right() - kPadding / 2 - kCloseSize, body.top() + kPadding / 2, kCloseSize, kCloseSize};
}

QRectF Balloon::boundingRect() const {
    // The body ends above the tip at y 0, so the bottom grows by the tip's height; the extra 1
    // leaves room for the edge's pen.
    return bodyRect().adjusted(-1, -1, 1, kTipHeight + 1);
}

void Balloon::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    if (m_picture.isNull() || m_picture.devicePixelRatio() != ratio)
        drawPicture(ratio);
    painter->drawImage(boundingRect().topLeft(), m_picture);
}

void Balloon::drawPicture(double ratio) {
    const QRectF bounds = boundingRect();
    m_picture = QImage((bounds.size() * ratio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    QPainter painter(&m_picture);
    painter.translate(-bounds.topLeft());

    const QRectF body = bodyRect();
    QPainterPath outline;
    outline.addRoundedRect(body, kCornerRadius, kCornerRadius);
    QPainterPath tip;
    // The tip starts 1 inside the body so that the two shapes overlap and unite into one outline,
    // with no edge drawn between them.
    tip.moveTo(-kTipHalfWidth, body.bottom() - 1);
    tip.lineTo(0, 0);
    tip.lineTo(kTipHalfWidth, body.bottom() - 1);
    tip.closeSubpath();
    outline = outline.united(tip);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_colours.balloonEdge, 1));
    painter.setBrush(m_colours.balloonGround);
    painter.drawPath(outline);

    const QRectF close = closeRect().adjusted(7, 7, -7, -7);
    painter.setPen(QPen(m_colours.balloonClose, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(close.topLeft(), close.bottomRight());
    painter.drawLine(close.topRight(), close.bottomLeft());

    painter.translate(body.left() + kPadding, body.top() + kPadding);
    // The text's own colour where its HTML gives none.
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, m_colours.balloonText);
    m_text.documentLayout()->draw(&painter, context);
}

} // namespace mapview
