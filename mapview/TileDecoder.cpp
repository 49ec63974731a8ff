#include "TileDecoder.h"

#include "TileMath.h"

#include <QBuffer>
#include <QImageReader>
#include <mutex>
#include <png.h>

namespace mapview {

namespace {

enum class Format { None, Png, Jpeg };

// The format a body's first bytes name; none for what a tile server does not send.
Format formatOf(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return Format::Png;
    if (bytes.startsWith("\xff\xd8\xff"))
        return Format::Jpeg;
    return Format::None;
}

bool tooLarge(QSize size) {
    return size.width() > kMaxPictureSide || size.height() > kMaxPictureSide;
}

// A tile of another size than the one asked for is drawn at that size.
QImage tileSized(QImage image, int side) {
    if (image.size() != QSize(side, side))
        image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // An opaque tile in the format of an opaque picture is drawn as a plain copy, not blended.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

// PNG through the PNG library's own simplified reading, which keeps what goes wrong in the image
// it reads instead of printing it (as the library's default error handling, which Qt's PNG
// reader keeps, does on the process's standard error).
DecodedTile decodePng(const QByteArray& bytes, int side) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), std::size_t(bytes.size())))
        return {QImage(), DecodeProblem::Damaged};
    const QSize size(int(png.width), int(png.height));
    if (tooLarge(size)) {
        png_image_free(&png);
        return {QImage(), DecodeProblem::TooLarge};
    }
    // 32 bits a pixel, in the order of QImage's on this machine: opaque pictures get full alpha.
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        png_image_free(&png);
        return {QImage(), DecodeProblem::Damaged};
    }
    if (!png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()), nullptr))
        return {QImage(), DecodeProblem::Damaged};
    return {tileSized(std::move(image), side), DecodeProblem::None};
}

// The JPEG reader tells of damage through Qt's messages: those raised on a thread while it
// decodes a tile are let go, every other goes on to the handler before.
thread_local bool t_decoding = false;
QtMessageHandler g_nextHandler = nullptr;

void quietWhileDecoding(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (t_decoding && type != QtFatalMsg)
        return;
    g_nextHandler(type, context, message);
}

class QuietDecoding {
public:
    QuietDecoding() {
        static std::once_flag installed;
        std::call_once(installed, [] { g_nextHandler = qInstallMessageHandler(quietWhileDecoding); });
        t_decoding = true;
    }
    ~QuietDecoding() { t_decoding = false; }
    QuietDecoding(const QuietDecoding&) = delete;
    QuietDecoding& operator=(const QuietDecoding&) = delete;
};

DecodedTile decodeJpeg(const QByteArray& bytes, int side) {
    const QuietDecoding quiet;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {QImage(), DecodeProblem::Damaged};
    if (tooLarge(size))
        return {QImage(), DecodeProblem::TooLarge};
    QImage image = reader.read();
    if (image.isNull())
        return {QImage(), DecodeProblem::Damaged};
    return {tileSized(std::move(image), side), DecodeProblem::None};
}

} // namespace

DecodedTile decodeTile(const QByteArray& bytes, int side) {
    if (bytes.size() > kMaxTileBytes)
        return {QImage(), DecodeProblem::NotAPicture};
    switch (formatOf(bytes)) {
    case Format::Png:
        return decodePng(bytes, side);
    case Format::Jpeg:
        return decodeJpeg(bytes, side);
    case Format::None:
        break;
    }
    return {QImage(), DecodeProblem::NotAPicture};
}

} // namespace mapview
