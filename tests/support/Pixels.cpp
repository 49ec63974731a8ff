/*
 * Compares each pixel with the top-left one until one differs.
 */
#include "Pixels.h"

bool isBlank(const QImage& image) {
    if (image.isNull())
        return true;
    // The row cast below needs four bytes a pixel, whatever the source format.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (row[x] != first)
                return false;
        }
    }
    return true;
}
