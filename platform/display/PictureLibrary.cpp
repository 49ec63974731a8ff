#include "display/PictureLibrary.h"

#include "display/Look.h"
#include "display/PictureRaster.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace platform {

struct PictureLibrary::Source {
    QString name;
    QString path;
    bool isSvg = false;
    // Parsed on first need: a picture shown only at its prerendered sizes never is.
    bool svgParsed = false;
    std::unique_ptr<QSvgRenderer> svg;
    bool unknownRolesReported = false;
    QImage image;
    QSizeF size;
    // The pixel size of each prerendered file looked at, from its header; empty when the file
    // is missing or not sound.
    QHash<QString, QSize> setSizes;
    // Raster variants by ratio ("@2x"), loaded on first need; null when there is none.
    std::map<int, QImage> variants;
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

// A hair below a whole ratio still takes its set: 2 is not above a ratio of 1.9999999.
constexpr double kRatioSlack = 1e-6;

QSize deviceSize(QSize size, qreal ratio) {
    return QSize(static_cast<int>(std::lround(size.width() * ratio)),
                 static_cast<int>(std::lround(size.height() * ratio)));
}

// "map/staticMap.png" drawn at 2: "map/staticMap@2x.png".
QString variantPath(const QString& path, int ratio) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype at = dot > slash ? dot : path.size();
    return path.left(at) + QStringLiteral("@%1x").arg(ratio) + path.mid(at);
}

} // namespace

QSvgRenderer* PictureLibrary::parsedSvg(Source& src) {
    if (src.isSvg && !src.svgParsed) {
        src.svgParsed = true;
        QFile file(src.path);
        QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (m_look) {
            QStringList unknown;
            bytes = m_look->palette().resolveSvg(bytes, m_look->scheme(), &unknown);
            if (!unknown.isEmpty() && !src.unknownRolesReported && m_report) {
                src.unknownRolesReported = true;
                m_report(QStringLiteral("the picture %1 names the colours %2, which the palette lacks")
                             .arg(src.path, unknown.join(QStringLiteral(", "))));
            }
        }
        auto renderer = isSvgDocument(bytes) ? std::make_unique<QSvgRenderer>(bytes) : nullptr;
        if (renderer && renderer->isValid())
            src.svg = std::move(renderer);
        else if (m_report)
            m_report(QStringLiteral("the picture %1 cannot be read; it is not shown").arg(src.path));
    }
    return src.svg.get();
}

PictureLibrary::PictureLibrary(QString picturesDir, QString prerenderedDir, const Look* look)
    : m_dir(std::move(picturesDir))
    , m_prerenderedDir(std::move(prerenderedDir))
    , m_look(look) {}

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
    auto src = std::make_shared<Source>();
    if (!isPictureName(picture))
        return m_sources.insert(picture, src)->get();
    src->name = picture;
    src->path = m_dir + '/' + picture;
    src->isSvg = picture.endsWith(".svg", Qt::CaseInsensitive);
    // The natural size comes from the light set's header where there is one, so that start-up
    // parses no SVG; both schemes and every ratio share it.
    QSize natural;
    if (src->isSvg && !m_prerenderedDir.isEmpty()) {
        const QString name = prerenderedName(picture, ColorScheme::Light, 1);
        natural = readPixelsSize(m_prerenderedDir + '/' + name);
        src->setSizes.insert(name, natural);
    }
    if (!natural.isEmpty())
        src->size = natural;
    else if (QSvgRenderer* svg = parsedSvg(*src))
        src->size = svg->defaultSize();
    else if (!src->isSvg && src->image.load(src->path))
        src->size = src->image.size();
    return m_sources.insert(picture, src)->get();
}

QSizeF PictureLibrary::naturalSize(const QString& picture) {
    return source(picture)->size;
}

QImage PictureLibrary::prerendered(Source& src, QSize deviceSize, qreal ratio) {
    const ColorScheme scheme = m_look ? m_look->scheme() : ColorScheme::Light;
    for (const int set : kPrerenderedRatios) {
        if (set + kRatioSlack < ratio)
            continue;
        const QString name = prerenderedName(src.name, scheme, set);
        const QString path = m_prerenderedDir + '/' + name;
        auto known = src.setSizes.find(name);
        if (known == src.setSizes.end())
            known = src.setSizes.insert(name, readPixelsSize(path));
        const QSize expected = (src.size * set).toSize();
        if (known->isEmpty() || *known != expected)
            continue;
        QImage pixels = readPixels(path);
        // A file damaged or replaced since its header was read: the next set, or the SVG.
        if (pixels.size() != expected)
            continue;
        return pixels.size() == deviceSize ? pixels : rasterise(pixels, deviceSize);
    }
    return {};
}

const QImage& PictureLibrary::rasterVariant(Source& src, qreal ratio) {
    const QImage* largest = &src.image;
    for (const int set : kPrerenderedRatios) {
        if (set == 1) {
            if (ratio <= 1 + kRatioSlack)
                return src.image;
            continue;
        }
        auto it = src.variants.find(set);
        if (it == src.variants.end())
            it = src.variants.emplace(set, QImage(variantPath(src.path, set))).first;
        if (it->second.isNull())
            continue;
        largest = &it->second;
        if (set + kRatioSlack >= ratio)
            return it->second;
    }
    return *largest;
}

QImage PictureLibrary::draw(Source& src, QSize size, qreal ratio) {
    const QSize device = deviceSize(size, ratio);
    if (device.isEmpty())
        return {};
    if (src.isSvg && QSizeF(size) == src.size && !m_prerenderedDir.isEmpty()) {
        QImage pixels = prerendered(src, device, ratio);
        if (!pixels.isNull())
            return pixels;
    }
    if (QSvgRenderer* svg = parsedSvg(src))
        return rasterise(*svg, device);
    if (!src.image.isNull())
        return rasterise(rasterVariant(src, ratio), device);
    return {};
}

const QPixmap& PictureLibrary::pixmap(const QString& picture, QSize size, qreal ratio) {
    const QString key = picture + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
                        QString::number(size.height()) + QLatin1Char('@') + QString::number(ratio, 'g', 8);
    auto it = m_pixmaps.find(key);
    if (it != m_pixmaps.end())
        return *it;
    QImage image = draw(*source(picture), size, ratio);
    QPixmap drawn = image.isNull() ? QPixmap() : QPixmap::fromImage(std::move(image));
    drawn.setDevicePixelRatio(ratio);
    return *m_pixmaps.insert(key, drawn);
}

void PictureLibrary::schemeChanged() {
    m_pixmaps.clear();
    for (const std::shared_ptr<Source>& src : std::as_const(m_sources)) {
        // Parsed again, in the new scheme's colours, when next drawn.
        if (src->svgParsed) {
            src->svgParsed = false;
            src->svg.reset();
        }
    }
}

} // namespace platform
