#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QSvgRenderer;

namespace platform {

class Look;

// Pictures of the app package, decoded once and rasterised once per size and pixel ratio,
// shared by every element that shows them. A picture is drawn at the display's ratio, in as
// many device pixels as its size times the ratio, so that it is as sharp as the text beside it.
//
// The build draws the SVG pictures of some folders at their natural size into raw pixel files
// under the prerendered folder, one set per ratio and colour scheme (PictureRaster.h): at that
// size the picture is read from the nearest set at or above the display's ratio and its SVG is
// never parsed. Any other size, a ratio above every set, or a missing or damaged pixel file
// draws the SVG. A raster picture ("map/staticMap.png") may come beside variants drawn at a
// ratio ("map/staticMap@2x.png"), of which the nearest at or above the display's is drawn.
//
// With a look, an SVG's colour roles are drawn in its scheme, and a change of scheme draws the
// pictures anew.
class PictureLibrary {
public:
    // Without a prerendered folder (empty or missing) every picture is drawn from its own file.
    explicit PictureLibrary(QString picturesDir, QString prerenderedDir = {}, const Look* look = nullptr);
    ~PictureLibrary();

    // Where the library says, once per picture, that a picture file cannot be read (one line).
    void onProblem(std::function<void(const QString&)> report) { m_report = std::move(report); }

    // Natural size of the picture, or an empty size when it cannot be read.
    QSizeF naturalSize(const QString& picture);
    // The picture drawn at the given size in layout pixels for a display of `ratio` device
    // pixels per layout pixel, marked with that ratio; a null pixmap when it cannot be read.
    const QPixmap& pixmap(const QString& picture, QSize size, qreal ratio = 1);
    bool exists(const QString& picture) const;
    // A name of a picture inside the pictures folder ("photos/Omar-Said.svg"): relative, without
    // empty, "." or ".." parts, without a drive or scheme. The library reads nothing else.
    static bool isPictureName(const QString& picture);
    // The look's scheme changed: every picture is drawn anew when next shown.
    void schemeChanged();

private:
    struct Source;
    Source* source(const QString& picture);
    QSvgRenderer* parsedSvg(Source& src);
    QImage draw(Source& src, QSize size, qreal ratio);
    QImage prerendered(Source& src, QSize deviceSize, qreal ratio);
    const QImage& rasterVariant(Source& src, qreal ratio);

    QString m_dir;
    QString m_prerenderedDir;
    const Look* m_look;
    QHash<QString, std::shared_ptr<Source>> m_sources;
    QHash<QString, QPixmap> m_pixmaps;
    std::function<void(const QString&)> m_report;
};

} // namespace platform
