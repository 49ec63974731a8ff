#include "display/OpaqueImage.h"

#include <QImage>

namespace platform {

namespace {

bool fullyOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

void dropOpaqueAlpha(QImage& image) {
    // With every alpha at 255 the premultiplied pixels are exactly the opaque ones.
    if (image.format() == QImage::Format_ARGB32_Premultiplied && fullyOpaque(image))
        image.reinterpretAsFormat(QImage::Format_RGB32);
}

} // namespace platform
