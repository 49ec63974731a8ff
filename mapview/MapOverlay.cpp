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
    prepareGeometryChange();
    m_size = size;
    placeNotice();
}

void MapOverlay::setAttribution(const QString& text) {
    m_attributionText = text;
    drawAttribution();
}

void MapOverlay::setColours(const MapColours& colours) {
    m_colours = colours;
    drawAttribution();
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
    placeNotice();
    update();
}

void MapOverlay::setNotice(const QString& text) {
    if (text == m_notice)
        return;
    m_notice = text;
    placeNotice();
    update();
}

void MapOverlay::keepNoticeClearOf(std::vector<QRectF> rects) {
    m_clearOf = std::move(rects);
    const QRectF before = m_noticeBox;
    placeNotice();
    if (m_noticeBox != before)
        update();
}

void MapOverlay::placeNotice() {
    if (m_notice.isEmpty() || m_size.isEmpty()) {
        m_noticeBox = {};
        return;
    }
    const QRectF area(kMargin, kMargin, m_size.width() - 2 * kMargin,
                      m_size.height() - m_attribution.deviceIndependentSize().height() - 2 * kMargin);
    const QRectF text =
        QFontMetricsF(font(kNoticePixels))
            .boundingRect(QRectF(0, 0, area.width() - 2 * kPaddingX, area.height()), kNoticeFlags, m_notice);
    const QSizeF box = text.size() + QSizeF(2 * kPaddingX, 2 * kPaddingY);
    // Where it stood, while that stays clear: a notice does not wander as the map pans.
    const double preferredTop = m_noticeBox.isEmpty() ? area.top() : m_noticeBox.top();
    m_noticeBox = mapview::placeNotice(box, area, m_clearOf, preferredTop);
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
    if (m_noticeBox.isEmpty())
        return;
    painter->save();
    painter->setFont(font(kNoticePixels));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_colours.noticeGround);
    painter->drawRoundedRect(m_noticeBox, 8, 8);
    painter->setPen(m_colours.noticeText);
    painter->drawText(m_noticeBox.adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY), kNoticeFlags,
                      m_notice);
    painter->restore();
}

} // namespace mapview
