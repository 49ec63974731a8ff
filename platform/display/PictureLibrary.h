#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <memory>

class QSvgRenderer;

namespace platform {

// Pictures of the app package, decoded once and rasterised once per size, shared by every
// element that shows them.
class PictureLibrary {
public:
    explicit PictureLibrary(QString picturesDir);
    ~PictureLibrary();

    // Natural size of the picture, or an empty size when it cannot be read.
    QSizeF naturalSize(const QString& picture);
    // The picture drawn at the given size; a null pixmap when it cannot be read.
    const QPixmap& pixmap(const QString& picture, QSize size);
    bool exists(const QString& picture) const;

private:
    struct Source;
    Source* source(const QString& picture);

    QString m_dir;
    QHash<QString, std::shared_ptr<Source>> m_sources;
    QHash<QString, QPixmap> m_pixmaps;
};

} // namespace platform
