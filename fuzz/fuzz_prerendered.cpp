// A prerendered picture file (raw pixels behind a small header): whatever it holds, reading it
// gives an image or a null image, and the size its header alone gives is the image's.

#include "FuzzInput.h"
#include "display/PictureRaster.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left for the exit to take: the devices and fonts the run made are let go after it.
    static auto* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::scratchFile(QStringLiteral("picture.pixels"), fuzz::bytesOf(data, size));
    const QImage image = platform::readPixels(path);
    const QSize headerSize = platform::readPixelsSize(path);
    if (!image.isNull() && image.size() != headerSize)
        qFatal("a pixel file's header and image disagree on its size");
    if (!image.isNull()) {
        // Every pixel of the image is there to be read.
        volatile QRgb last = image.pixel(image.width() - 1, image.height() - 1);
        (void)last;
    }
    return 0;
}
