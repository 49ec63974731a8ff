/*
 * Shows one of several library pictures, keeping the last pixmap it fetched. Changing the look or
 * restyling only announces new content; the pixmap is fetched at the next paint.
 */
#include "display/Picture.h"

#include "display/AccessibleEvents.h"
#include "display/PictureLibrary.h"

#include <QPainter>
#include <cmath>

namespace platform {

Picture::Picture(PictureLibrary& library, const QString& name, QStringList looks)
    : Element(name)
    , m_library(library)
    , m_looks(std::move(looks)) {
    // The first look alone sets the initial size; later looks are drawn at whatever size the
    // element has.
    if (!m_looks.isEmpty()) {
        const QSizeF natural = m_library.naturalSize(m_looks.first());
        setWidth(natural.width());
        setHeight(natural.height());
    }
}

void Picture::setLook(int look) {
    if (look == m_look)
        return;
    m_look = look;
    contentChanged();
    accessibleEvents::lookChanged(*this);
}

void Picture::paintContent(QPainter* painter) {
    if (m_look < 1 || m_look > m_looks.size())
        return;
    const QSize size(static_cast<int>(std::lround(width())), static_cast<int>(std::lround(height())));
    // Drawn for the device painted on: the screen's density, or a screenshot's.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // A change in any one of these makes the kept pixmap stale.
    if (m_look != m_paintedLook || size != m_paintedSize || ratio != m_paintedRatio) {
        m_painted = m_library.pixmap(m_looks.at(m_look - 1), size, ratio);
        m_paintedLook = m_look;
        m_paintedSize = size;
        m_paintedRatio = ratio;
    }
    if (!m_painted.isNull())
        painter->drawPixmap(QRectF(QPointF(0, 0), QSizeF(size)), m_painted, QRectF(m_painted.rect()));
}

// Looks that can be painted start at 1, so a painted look of 0 matches none and forces a fetch.
void Picture::restyle() {
    // The library draws the picture anew in the new scheme's colours.
    m_paintedLook = 0;
    contentChanged();
}

} // namespace platform
