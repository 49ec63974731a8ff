#include "display/PictureLibrary.h"

#include "display/OpaqueImage.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace platform {

struct PictureLibrary::Source {
    std::unique_ptr<QSvgRenderer> svg;
    QImage image;
    QSizeF size;
};

PictureLibrary::PictureLibrary(QString picturesDir)
    : m_dir(std::move(picturesDir)) {}

PictureLibrary::~PictureLibrary() = default;

bool PictureLibrary::exists(const QString& picture) const {
    return QFileInfo::exists(m_dir + '/' + picture);
}

PictureLibrary::Source* PictureLibrary::source(const QString& picture) {
    auto it = m_sources.find(picture);
    if (it != m_sources.end())
        return it->get();
    auto src = std::make_shared<Source>();
    const QString path = m_dir + '/' + picture;
    if (picture.endsWith(".svg", Qt::CaseInsensitive)) {
        auto renderer = std::make_unique<QSvgRenderer>(path);
        if (renderer->isValid()) {
            src->size = renderer->defaultSize();
            src->svg = std::move(renderer);
        }
    } else if (src->image.load(path)) {
        src->size = src->image.size();
    }
    return m_sources.insert(picture, src)->get();
}

QSizeF PictureLibrary::naturalSize(const QString& picture) {
    return source(picture)->size;
}

const QPixmap& PictureLibrary::pixmap(const QString& picture, QSize size) {
    const QString key = picture + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
                        QString::number(size.height());
    auto it = m_pixmaps.find(key);
    if (it != m_pixmaps.end())
        return *it;
    QPixmap pm;
    Source* src = source(picture);
    if (!size.isEmpty() && (src->svg || !src->image.isNull())) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            if (src->svg)
                src->svg->render(&p, QRectF(QPointF(0, 0), size));
            else
                p.drawImage(QRectF(QPointF(0, 0), size), src->image);
        }
        dropOpaqueAlpha(image);
        pm = QPixmap::fromImage(std::move(image));
    }
    return *m_pixmaps.insert(key, pm);
}

} // namespace platform
