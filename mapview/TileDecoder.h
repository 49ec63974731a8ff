#pragma once

#include "TileMath.h"

#include <QByteArray>
#include <QImage>

namespace mapview {

// The largest tile body read from the network or the disk: a 256 px tile is some tens of KiB.
constexpr qsizetype kMaxTileBytes = qsizetype{1024} * 1024;
// The largest picture decoded, on either side: twice the tile size, for the tiles of screens
// with two device pixels to a pixel.
constexpr int kMaxPictureSide = 512;

enum class DecodeProblem {
    None,
    NotAPicture, // no PNG or JPEG signature, or a body beyond the byte limit
    TooLarge,    // the picture's header declares more than kMaxPictureSide on a side
    Damaged,     // the signature of a picture, and then data that does not decode
};

struct DecodedTile {
    // Of the size asked for, ready to draw: opaque tiles as RGB32, others premultiplied. Null on a problem.
    QImage image;
    DecodeProblem problem = DecodeProblem::None;
};

// Decodes a tile body on any thread, in the format its signature names (never one guessed by
// trying every reader), once its header has shown a picture of a size worth decoding; a
// picture of another size than the tile's, `side` pixels square (twice the tile size for the
// tiles of twice the resolution), is scaled to it. Nothing is printed about a damaged picture:
// the problem is the caller's to tell.
DecodedTile decodeTile(const QByteArray& bytes, int side = kTileSize);

} // namespace mapview
