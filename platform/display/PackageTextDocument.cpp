/*
 * Answers a text document's requests for resources: an image is looked up by its name in the
 * picture library, and any other type gets an empty reply.
 */
#include "display/PackageTextDocument.h"

#include "display/PictureLibrary.h"

#include <QPixmap>
#include <QUrl>

namespace platform {

PackageTextDocument::PackageTextDocument(PictureLibrary* pictures)
    : m_pictures(pictures)
    , m_nothing(1, 1, QImage::Format_ARGB32_Premultiplied) {
    m_nothing.fill(Qt::transparent);
}

QVariant PackageTextDocument::loadResource(int type, const QUrl& name) {
    if (type != ImageResource)
        return QString();
    const bool plainName =
        name.scheme().isEmpty() && name.host().isEmpty() && !name.hasQuery() && !name.hasFragment();
    // Decoded before the check, so that a source written with %2E%2E is seen as ".." and refused
    // by exists().
    const QString picture = name.path(QUrl::FullyDecoded);
    if (!m_pictures || !plainName || !m_pictures->exists(picture))
        return m_nothing;
    const QSize size = m_pictures->naturalSize(picture).toSize();
    const QPixmap& pixmap = m_pictures->pixmap(picture, size);
    if (pixmap.isNull())
        return m_nothing;
    return pixmap;
}

} // namespace platform
