#include "display/PictureRaster.h"

#include "display/OpaqueImage.h"

#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {

namespace {

struct PixelsHeader {
    char magic[8];
    quint32 version;
    quint32 width;
    quint32 height;
    quint32 format;    // a QImage::Format
    quint32 bodyBytes; // the runs that follow
    quint32 check;     // of the fields before it, so that a damaged size is not taken for one
};
static_assert(sizeof(PixelsHeader) == 32, "the header is read and written as it lies in memory");

// FNV-1a over the header's fields before its check.
quint32 headerCheck(const PixelsHeader& header) {
    quint32 hash = 2166136261u;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&header);
    for (std::size_t i = 0; i < offsetof(PixelsHeader, check); ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

constexpr char pixelsMagic[8] = {'Q', 'G', 'P', 'I', 'X', 'E', 'L', 'S'};
constexpr quint32 pixelsVersion = 2;
// Far beyond any picture of the app: a header that claims more is damaged, not a picture.
constexpr quint32 largestSide = 8192;
// A token's top bit marks a run of one pixel repeated; without it, that many pixels follow as
// they are.
constexpr quint32 kRunBit = 0x80000000u;
// Equal pixels worth a run of their own rather than a place among the literal ones.
constexpr qsizetype kShortestRun = 3;

bool storedFormat(quint32 format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// Both stored formats take four bytes a pixel and QImage lays their rows out without padding.
qint64 pixelCount(const PixelsHeader& header) {
    return qint64(header.width) * qint64(header.height);
}

// The most bytes runs of that many pixels can take: a token before every pixel.
qint64 largestBody(const PixelsHeader& header) {
    return pixelCount(header) * 8;
}

// Opens a pixel file and reads its header; false unless the header is sound and the file holds
// exactly the runs it announces.
bool openPixels(QFile& file, PixelsHeader& header) {
    if (!file.open(QIODevice::ReadOnly) ||
        file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header))
        return false;
    return std::memcmp(header.magic, pixelsMagic, sizeof pixelsMagic) == 0 &&
           header.check == headerCheck(header) && header.version == pixelsVersion && header.width >= 1 &&
           header.width <= largestSide && header.height >= 1 && header.height <= largestSide &&
           storedFormat(header.format) && header.bodyBytes >= 8 &&
           qint64(header.bodyBytes) <= largestBody(header) &&
           file.size() == qint64(sizeof header) + qint64(header.bodyBytes);
}

// Flat artwork is long runs of one colour: a picture of a million pixels takes a few kilobytes
// and is read back at the speed of filling memory.
QByteArray encodeRuns(const quint32* pixels, qsizetype count) {
    QByteArray body;
    auto put = [&body](quint32 word) { body.append(reinterpret_cast<const char*>(&word), sizeof word); };
    qsizetype literalStart = 0;
    auto flushLiterals = [&](qsizetype end) {
        if (end > literalStart) {
            put(quint32(end - literalStart));
            body.append(reinterpret_cast<const char*>(pixels + literalStart), (end - literalStart) * 4);
        }
    };
    qsizetype i = 0;
    while (i < count) {
        qsizetype run = 1;
        while (i + run < count && pixels[i + run] == pixels[i] && run < qsizetype(kRunBit - 1))
            ++run;
        if (run >= kShortestRun) {
            flushLiterals(i);
            put(kRunBit | quint32(run));
            put(pixels[i]);
            i += run;
            literalStart = i;
        } else {
            i += run;
        }
    }
    flushLiterals(count);
    return body;
}

// Fills exactly `count` pixels from the runs; false when they are not exactly that many.
bool decodeRuns(const QByteArray& body, quint32* pixels, qsizetype count) {
    const char* at = body.constData();
    const char* const end = at + body.size();
    qsizetype filled = 0;
    auto take = [&](quint32& word) {
        if (end - at < qsizetype(sizeof word))
            return false;
        std::memcpy(&word, at, sizeof word);
        at += sizeof word;
        return true;
    };
    while (at != end) {
        quint32 token = 0;
        if (!take(token))
            return false;
        const qsizetype n = qsizetype(token & ~kRunBit);
        if (n < 1 || n > count - filled)
            return false;
        if (token & kRunBit) {
            quint32 pixel = 0;
            if (!take(pixel))
                return false;
            std::fill_n(pixels + filled, n, pixel);
        } else {
            if (end - at < n * 4)
                return false;
            std::memcpy(pixels + filled, at, std::size_t(n) * 4);
            at += n * 4;
        }
        filled += n;
    }
    return filled == count;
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

QString prerenderedName(const QString& picture, ColorScheme scheme, int ratio) {
    QString name = picture;
    if (scheme == ColorScheme::Dark)
        name += QStringLiteral(".dark");
    if (ratio != 1)
        name += QStringLiteral("@%1x").arg(ratio);
    return name + QStringLiteral(".pixels");
}

QImage rasterise(QSvgRenderer& svg, QSize size) {
    return drawn(size, [&svg](QPainter& painter, const QRectF& area) { svg.render(&painter, area); });
}

QImage rasterise(const QImage& image, QSize size) {
    return drawn(size, [&image](QPainter& painter, const QRectF& area) { painter.drawImage(area, image); });
}

QString writePixels(const QImage& image, const QString& path) {
    if (image.isNull() || !storedFormat(image.format()))
        return QStringLiteral("%1: only opaque or premultiplied 32-bit images are stored").arg(path);
    const QByteArray body = encodeRuns(reinterpret_cast<const quint32*>(image.constBits()),
                                       qsizetype(image.width()) * image.height());
    PixelsHeader header;
    std::memcpy(header.magic, pixelsMagic, sizeof pixelsMagic);
    header.version = pixelsVersion;
    header.width = quint32(image.width());
    header.height = quint32(image.height());
    header.format = quint32(image.format());
    header.bodyBytes = quint32(body.size());
    header.check = headerCheck(header);
    QSaveFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) &&
        file.write(reinterpret_cast<const char*>(&header), sizeof header) == qint64(sizeof header) &&
        file.write(body) == body.size();
    if (!written || !file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}

QImage readPixels(const QString& path) {
    QFile file(path);
    PixelsHeader header;
    if (!openPixels(file, header))
        return {};
    const QByteArray body = file.read(header.bodyBytes);
    QImage image(int(header.width), int(header.height), QImage::Format(header.format));
    if (image.isNull() || image.sizeInBytes() != pixelCount(header) * 4 ||
        body.size() != qsizetype(header.bodyBytes) ||
        !decodeRuns(body, reinterpret_cast<quint32*>(image.bits()), qsizetype(pixelCount(header))))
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
