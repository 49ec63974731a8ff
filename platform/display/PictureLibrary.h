#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>

class QSvgRenderer;

namespace platform {

// Pictures of the app package, decoded once and rasterised once per size, shared by every
// element that shows them. The build draws every SVG picture at its natural size into a raw
// pixel file under the prerendered folder; at that size the picture is read from there and its
// SVG is never parsed. Any other size, or a missing or damaged pixel file, draws the SVG.
class PictureLibrary {
public:
    // Without a prerendered folder (empty or missing) every picture is drawn from its own file.
    explicit PictureLibrary(QString picturesDir, QString prerenderedDir = {});
    ~PictureLibrary();

    // Where the library says, once per picture, that a picture file cannot be read (one line).
    void onProblem(std::function<void(const QString&)> report) { m_report = std::move(report); }

    // Natural size of the picture, or an empty size when it cannot be read.
    QSizeF naturalSize(const QString& picture);
    // The picture drawn at the given size; a null pixmap when it cannot be read.
    const QPixmap& pixmap(const QString& picture, QSize size);
    bool exists(const QString& picture) const;
    // A name of a picture inside the pictures folder ("photos/Omar-Said.svg"): relative, without
    // empty, "." or ".." parts, without a drive or scheme. The library reads nothing else.
    static bool isPictureName(const QString& picture);

private:
    struct Source;
    Source* source(const QString& picture);
    QSvgRenderer* parsedSvg(Source& src);
    QImage draw(Source& src, QSize size);

    QString m_dir;
    QString m_prerenderedDir;
    QHash<QString, std::shared_ptr<Source>> m_sources;
    QHash<QString, QPixmap> m_pixmaps;
    std::function<void(const QString&)> m_report;
};

} // namespace platform
