/*
 * Draws the attribution and the notice into images ahead of time, so that paint only copies two
 * pictures into place. Each setter stores its value and redoes the steps that hang on it: the
 * attribution's height decides the room for the notice, the room decides how its text wraps, and
 * the wrapped size decides the picture and the box. A moving map passes through keepNoticeClearOf
 * alone, which places the finished picture again without laying out text.
 */
#include "MapOverlay.h"

#include "NoticePlacement.h"

#include <QFontMetricsF>
#include <QPainter>

namespace mapview {

namespace {

constexpr int kNoticePixels = 18;
// The notice's box around its text, and its distance from the edges of the map.
constexpr double kPaddingX = 18;
constexpr double kPaddingY = 12;
constexpr double kMargin = 10;
// Measuring and drawing share these flags, so the text wraps in the box just as it was measured.
constexpr int kNoticeFlags = Qt::AlignCenter | Qt::TextWordWrap;

} // namespace

MapOverlay::MapOverlay(QGraphicsItem* parent, const QString& fontFamily)
    : QGraphicsItem(parent)
    , m_fontFamily(fontFamily) {}

QFont MapOverlay::font(int pixelSize) const {
    QFont font;
    if (!m_fontFamily.isEmpty())
        font.setFamily(m_fontFamily);
    font.setPixelSize(pixelSize);
    return font;
}

void MapOverlay::setSize(const QSizeF& size) {
    // Qt's scene has to hear of the change while boundingRect still returns the old size.
    prepareGeometryChange();
    m_size = size;
    measureNotice();
}

void MapOverlay::setAttribution(const QString& text) {
    m_attributionText = text;
    drawAttribution();
}

void MapOverlay::setColours(const MapColours& colours) {
    m_colours = colours;
    drawAttribution();
    drawNotice();
}

void MapOverlay::drawAttribution() {
    m_attribution = {};
    if (!m_attributionText.isEmpty()) {
        const QFont attributionFont = font(12);
        const QSizeF textSize = QFontMetricsF(attributionFont).size(Qt::TextSingleLine, m_attributionText);
        const QSize size = textSize.toSize() + QSize(10, 4);
        m_attribution = QImage(size * m_ratio, QImage::Format_ARGB32_Premultiplied);
        m_attribution.setDevicePixelRatio(m_ratio);
        m_attribution.fill(m_colours.attributionGround);
        QPainter painter(&m_attribution);
        painter.setFont(attributionFont);
        painter.setPen(m_colours.attributionText);
        painter.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter, m_attributionText);
    }
    // The notice's room ends above the attribution, so a new height may wrap or place it
    // differently.
    measureNotice();
    update();
}

void MapOverlay::setNotice(const QString& text) {
    if (text == m_notice)
        return;
    m_notice = text;
    measureNotice();
    update();
}

void MapOverlay::keepNoticeClearOf(std::vector<QRectF> rects) {
    m_clearOf = std::move(rects);
    // A repaint is asked for only when the box has moved, since a pan often leaves it in place.
    const QRectF before = m_noticeBox;
    placeNotice();
    if (m_noticeBox != before)
        update();
}

QRectF MapOverlay::noticeArea() const {
    // A 400 × 300 map with an attribution 20 high leaves a room of 380 × 260 at (10, 10).
    return {kMargin, kMargin, m_size.width() - 2 * kMargin,
            m_size.height() - m_attribution.deviceIndependentSize().height() - 2 * kMargin};
}

void MapOverlay::measureNotice() {
    // An empty size stands for no notice: drawNotice and placeNotice then clear the picture and
    // the box.
    m_noticeSize = {};
    if (!m_notice.isEmpty() && !m_size.isEmpty()) {
        const QRectF area = noticeArea();
        const QRectF text = QFontMetricsF(font(kNoticePixels))
                                .boundingRect(QRectF(0, 0, area.width() - 2 * kPaddingX, area.height()),
                                              kNoticeFlags, m_notice);
        m_noticeSize = text.size() + QSizeF(2 * kPaddingX, 2 * kPaddingY);
    }
    drawNotice();
    placeNotice();
}

void MapOverlay::drawNotice() {
    m_noticePicture = {};
    if (m_noticeSize.isEmpty())
        return;
    // toSize rounds to the nearest pixel, so the one more in each direction keeps a fractional
    // edge from being cut off.
    m_noticePicture =
        QImage((m_noticeSize * m_ratio).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    m_noticePicture.setDevicePixelRatio(m_ratio);
    m_noticePicture.fill(Qt::transparent);
    const QRectF box(QPointF(0, 0), m_noticeSize);
    QPainter painter(&m_noticePicture);
    painter.setFont(font(kNoticePixels));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colours.noticeGround);
    painter.drawRoundedRect(box, 8, 8);
    painter.setPen(m_colours.noticeText);
    painter.drawText(box.adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY), kNoticeFlags, m_notice);
}

void MapOverlay::placeNotice() {
    if (m_noticeSize.isEmpty()) {
        // Forgetting the box also lets the next notice start from the top of the room.
        m_noticeBox = {};
        return;
    }
    // Where it stood, while that stays clear: a notice does not wander as the map pans.
    const QRectF area = noticeArea();
    const double preferredTop = m_noticeBox.isEmpty() ? area.top() : m_noticeBox.top();
    // The member of the same name hides the free function, hence the namespace.
    m_noticeBox = mapview::placeNotice(m_noticeSize, area, m_clearOf, preferredTop);
}

QRectF MapOverlay::attributionRect() const {
    const QSizeF shown = m_attribution.deviceIndependentSize();
    return {QPointF(m_size.width() - shown.width(), m_size.height() - shown.height()), shown};
}

QRectF MapOverlay::boundingRect() const {
    return {QPointF(0, 0), m_size};
}

void MapOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!m_attribution.isNull())
        painter->drawImage(attributionRect().topLeft(), m_attribution);
    if (!m_noticeBox.isEmpty())
        painter->drawImage(m_noticeBox.topLeft(), m_noticePicture);
}

} // namespace mapview
