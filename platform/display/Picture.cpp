/*
 * Shows one of several numbered pictures, asking the library for a pixmap while painting and
 * keeping it until the look or the rounded size changes.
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
    if (!m_looks.isEmpty()) {
        const QSizeF natural = m_library.naturalSize(m_looks.first());
        setWidth(natural.width());
        setHeight(natural.height());
    }
}

void Picture::setLook(int look) {
    if (look == m_look)
        return;
    // Stored unchecked, since paintContent tests the range: with three looks, 0 and 4 paint
    // nothing.
    m_look = look;
    contentChanged();
    accessibleEvents::lookChanged(*this);
}

void Picture::paintContent(QPainter* painter) {
    if (m_look < 1 || m_look > m_looks.size())
        return;
    const QSize size(static_cast<int>(std::lround(width())), static_cast<int>(std::lround(height())));
    if (m_look != m_paintedLook || size != m_paintedSize) {
        // Looks count from 1 and the list from 0, so look 1 is the entry at 0.
        m_painted = m_library.pixmap(m_looks.at(m_look - 1), size);
        m_paintedLook = m_look;
        m_paintedSize = size;
    }
    if (!m_painted.isNull())
        painter->drawPixmap(0, 0, m_painted);
}

} // namespace platform
