#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QSvgRenderer;

namespace platform {

// How a picture becomes pixels: drawn once per size into a premultiplied image on a transparent
// ground, smoothed, and marked opaque when no pixel lets the ground through. The app draws its
// pictures this way at run time and the build draws them the same way ahead of time.
QImage rasterise(QSvgRenderer& svg, QSize size);
QImage rasterise(const QImage& image, QSize size);

// Raw pixel files: a fixed header (magic, version, width, height, QImage format) and the image's
// rows as they lie in memory, so that reading one is a single copy with nothing to decode. The
// build writes them on the machine that runs the app, so header and pixels are in that machine's
// byte order.

// Writes the image (RGB32 or premultiplied ARGB32); returns an empty text or what failed.
QString writePixels(const QImage& image, const QString& path);
// The image of a pixel file; a null image when the file is missing, short or not one.
QImage readPixels(const QString& path);
// The size of the image of a pixel file, read from its header alone; an empty size when the
// file is missing, short or not one.
QSize readPixelsSize(const QString& path);

} // namespace platform
