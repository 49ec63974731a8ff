#pragma once

#include <QString>

// The speakers' photo file names, in the order of the two picture sets (list thumbnails and
// details photos): a name at table position p (1-based) is the picture at look p of both sets;
// look 47 is the placeholder.
constexpr int kPhotoPlaceholder = 47;

// The picture position of a photo file name, compared exactly, ".png" included; 47 for any
// other text, the empty text and "-".
int getPhotoIndex(const QString& photo);
// The file name at a table position 1 to 46; empty otherwise.
QString speakerPhotoName(int position);
