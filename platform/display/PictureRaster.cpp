/*
 * Draws SVGs and images at a given size, and stores the results as raw pixel files that it can
 * read back. Both rasterise functions pass their drawing step to one helper that prepares the
 * ground and the painter. Both readers open files through the same check, so a size is reported
 * only when the header and the file's length agree.
 */
#include "display/PictureRaster.h"

#include "display/OpaqueImage.h"

#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstring>

namespace platform {

namespace {

struct PixelsHeader {
    char magic[8];
    quint32 version;
    quint32 width;
    quint32 height;
    quint32 format; // a QImage::Format
};
// The magic takes 8 bytes and the four numbers 4 each, 8 + 16 = 24, which leaves no room for
// padding.
static_assert(sizeof(PixelsHeader) == 24, "the header is read and written as it lies in memory");

// Eight characters without a closing zero, so they are compared by length and not as a string.
constexpr char pixelsMagic[8] = {'Q', 'G', 'P', 'I', 'X', 'E', 'L', 'S'};
// A file with any other number is refused, so a change to the header or the row layout needs a new
// one.
constexpr quint32 pixelsVersion = 1;
// Far beyond any picture of the app: a header that claims more is damaged, not a picture.
constexpr quint32 largestSide = 8192;

bool storedFormat(quint32 format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// Both stored formats take four bytes a pixel and QImage lays their rows out without padding.
qint64 pixelBytes(const PixelsHeader& header) {
    return qint64(header.width) * qint64(header.height) * 4;
}

// Opens a pixel file and reads its header; false unless the header is sound and the file holds
// exactly the pixels it announces.
bool openPixels(QFile& file, PixelsHeader& header) {
    if (!file.open(QIODevice::ReadOnly) ||
        file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header))
        return false;
    // The sides are bounded before pixelBytes multiplies them, so the product stays at or below
    // 8192 * 8192 * 4 = 268435456. A 10 by 5 image needs a file of exactly 24 + 200 = 224 bytes.
    return std::memcmp(header.magic, pixelsMagic, sizeof pixelsMagic) == 0 &&
           header.version == pixelsVersion && header.width >= 1 && header.width <= largestSide &&
           header.height >= 1 && header.height <= largestSide && storedFormat(header.format) &&
           file.size() == qint64(sizeof header) + pixelBytes(header);
}

template <typename Draw> QImage drawn(QSize size, const Draw& draw) {
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter ends with this block, before dropOpaqueAlpha changes the format of the image
        // it paints on.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        draw(painter, QRectF(QPointF(0, 0), size));
    }
    // Leaves the image in one of the two formats that writePixels accepts.
    dropOpaqueAlpha(image);
    return image;
}

} // namespace

QImage rasterise(QSvgRenderer& svg, QSize size) {
    return drawn(size, [&svg](QPainter& painter, const QRectF& area) { svg.render(&painter, area); });
}

QImage rasterise(const QImage& image, QSize size) {
    return drawn(size, [&image](QPainter& painter, const QRectF& area) { painter.drawImage(area, image); });
}

QString writePixels(const QImage& image, const QString& path) {
    if (image.isNull() || !storedFormat(image.format()))
        return QStringLiteral("%1: only opaque or premultiplied 32-bit images are stored").arg(path);
    PixelsHeader header;
    std::memcpy(header.magic, pixelsMagic, sizeof pixelsMagic);
    header.version = pixelsVersion;
    header.width = quint32(image.width());
    header.height = quint32(image.height());
    header.format = quint32(image.format());
    // Writes to a temporary file that replaces the target only on commit, so a failure midway
    // leaves an earlier file as it was.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly) &&
                   file.write(reinterpret_cast<const char*>(&header), sizeof header) == qint64(sizeof header);
    const qint64 rowBytes = qint64(image.width()) * 4;
    for (int y = 0; written && y < image.height(); ++y)
        written = file.write(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes) == rowBytes;
    if (!written || !file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}

QImage readPixels(const QString& path) {
    QFile file(path);
    PixelsHeader header;
    if (!openPixels(file, header))
        return {};
    QImage image(int(header.width), int(header.height), QImage::Format(header.format));
    // An image too large to allocate is null. The byte count confirms that the rows have no
    // padding, which lets one read, starting right after the header, fill them all.
    if (image.isNull() || image.sizeInBytes() != pixelBytes(header) ||
        file.read(reinterpret_cast<char*>(image.bits()), image.sizeInBytes()) != image.sizeInBytes())
        return {};
    return image;
}

QSize readPixelsSize(const QString& path) {
    QFile file(path);
    PixelsHeader header;
    if (!openPixels(file, header))
        return {};
    return {int(header.width), int(header.height)};
}

} // namespace platform
