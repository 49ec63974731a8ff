/*
 * Turns picture names into pixmaps through two caches: one record per name, with its path, size
 * and decoded source, and one pixmap per name and size. A request that misses the pixmap cache
 * goes to the record and from there to the prerendered pixels, the parsed SVG or the loaded image.
 * Failures are remembered like successes, so a picture that could not be read is not tried again
 * while the library lives.
 */
#include "display/PictureLibrary.h"

#include "display/PictureRaster.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>

namespace platform {

struct PictureLibrary::Source {
    QString path;
    bool isSvg = false;
    // Parsed on first need: a picture shown only at its prerendered size never is.
    bool svgParsed = false;
    // Stays null when the picture is not an SVG, is not parsed yet or failed to parse.
    std::unique_ptr<QSvgRenderer> svg;
    QImage image;
    QSizeF size;
    // The pixel file of the natural size, when its header is sound.
    QString pixelsPath;
    QSize pixelsSize;
};

namespace {

// Whether the bytes are a well-formed document whose root is an SVG drawing. The SVG reader
// would say why not on standard error, in words of its own.
bool isSvgDocument(const QByteArray& bytes) {
    QXmlStreamReader reader(bytes);
    bool rootSeen = false;
    // Reads on after the root is accepted, because a file that is cut short shows its error only
    // further down.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && !rootSeen) {
            rootSeen = true;
            if (reader.name() != QLatin1String("svg"))
                return false;
        }
    }
    return rootSeen && !reader.hasError();
}

} // namespace

QSvgRenderer* PictureLibrary::parsedSvg(Source& src) {
    if (src.isSvg && !src.svgParsed) {
        // Set before the attempt, so that a failed parse is neither repeated nor reported twice.
        src.svgParsed = true;
        QFile file(src.path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        auto renderer = isSvgDocument(bytes) ? std::make_unique<QSvgRenderer>(bytes) : nullptr;
        if (renderer && renderer->isValid())
            src.svg = std::move(renderer);
        else if (m_report)
            m_report(QStringLiteral("the picture %1 cannot be read; it is not shown").arg(src.path));
    }
    return src.svg.get();
}

PictureLibrary::PictureLibrary(QString picturesDir, QString prerenderedDir)
    : m_dir(std::move(picturesDir))
    , m_prerenderedDir(std::move(prerenderedDir)) {}

PictureLibrary::~PictureLibrary() = default;

bool PictureLibrary::isPictureName(const QString& picture) {
    if (picture.isEmpty() || picture.contains(QLatin1Char('\\')) || picture.contains(QLatin1Char(':')))
        return false;
    // An absolute name fails here too: "/a.svg" splits into an empty part and "a.svg".
    const QStringList parts = picture.split(QLatin1Char('/'));
    return std::none_of(parts.begin(), parts.end(), [](const QString& part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}

bool PictureLibrary::exists(const QString& picture) const {
    return isPictureName(picture) && QFileInfo(m_dir + '/' + picture).isFile();
}

PictureLibrary::Source* PictureLibrary::source(const QString& picture) {
    auto it = m_sources.find(picture);
    if (it != m_sources.end())
        return it->get();
    // Held by a shared pointer, so the record keeps its address when the hash grows and moves its
    // entries.
    auto src = std::make_shared<Source>();
    if (!isPictureName(picture))
        return m_sources.insert(picture, src)->get();
    src->path = m_dir + '/' + picture;
    src->isSvg = picture.endsWith(".svg", Qt::CaseInsensitive);
    if (src->isSvg && !m_prerenderedDir.isEmpty()) {
        src->pixelsPath = m_prerenderedDir + '/' + picture + QStringLiteral(".pixels");
        src->pixelsSize = readPixelsSize(src->pixelsPath);
    }
    // The pixel file's header comes first because it gives the size without parsing the SVG. For a
    // picture that is not an SVG, parsedSvg returns null and the image is loaded here, which is
    // the only place that fills src.image.
    if (!src->pixelsSize.isEmpty())
        src->size = src->pixelsSize;
    else if (QSvgRenderer* svg = parsedSvg(*src))
        src->size = svg->defaultSize();
    else if (!src->isSvg && src->image.load(src->path))
        src->size = src->image.size();
    return m_sources.insert(picture, src)->get();
}

QSizeF PictureLibrary::naturalSize(const QString& picture) {
    return source(picture)->size;
}

QImage PictureLibrary::draw(Source& src, QSize size) {
    // Must come before the comparison below: a picture without a pixel file has the default
    // pixelsSize, which an invalid size would equal.
    if (size.isEmpty())
        return {};
    if (size == src.pixelsSize) {
        QImage pixels = readPixels(src.pixelsPath);
        // A file damaged or replaced since its header was read is drawn from the SVG instead.
        if (pixels.size() == size)
            return pixels;
    }
    if (QSvgRenderer* svg = parsedSvg(src))
        return rasterise(*svg, size);
    if (!src.image.isNull())
        return rasterise(src.image, size);
    return {};
}

const QPixmap& PictureLibrary::pixmap(const QString& picture, QSize size) {
    // For example "photos/a.svg@120x80". The returned reference points into m_pixmaps, so a caller
    // copies the pixmap before asking for another, as an insert may move the entries.
    const QString key = picture + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
                        QString::number(size.height());
    auto it = m_pixmaps.find(key);
    if (it != m_pixmaps.end())
        return *it;
    QImage image = draw(*source(picture), size);
    return *m_pixmaps.insert(key, image.isNull() ? QPixmap() : QPixmap::fromImage(std::move(image)));
}

} // namespace platform
