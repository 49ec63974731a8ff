#pragma once

#include "display/Palette.h"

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

// The prerendered sets the build draws: every picture of the prerendered folders at its natural
// size times each of these ratios, in each colour scheme. A display of another ratio takes the
// nearest set at or above its own and scales it down.
inline constexpr int kPrerenderedRatios[] = {1, 2, 3};

// The name of a picture's file in a prerendered set: "menu/a.svg" gives "menu/a.svg.pixels" in
// the light set of ratio 1, "menu/a.svg@2x.pixels" at 2 and "menu/a.svg.dark@2x.pixels" in the
// dark one.
QString prerenderedName(const QString& picture, ColorScheme scheme, int ratio);

// Pixel files: a fixed header (magic, version, width, height, QImage format, length of the
// body, a check of these) and the image's pixels as they lie in memory, in runs: a run of one pixel repeated,
// or pixels as they are. Reading one decodes nothing but the runs, at the speed of filling memory. The build
// writes them on the machine that runs the app, so header and pixels are in that machine's byte order.

// Writes the image (RGB32 or premultiplied ARGB32); returns an empty text or what failed.
QString writePixels(const QImage& image, const QString& path);
// The image of a pixel file; a null image when the file is missing, short or not one.
QImage readPixels(const QString& path);
// The size of the image of a pixel file, read from its header alone; an empty size when the
// file is missing, short or not one.
QSize readPixelsSize(const QString& path);

} // namespace platform
