#pragma once

#include <QImage>

// Whether a picture is one colour all over: nothing was drawn on it. Two blank pictures are
// equal, so a differential pixel test checks first that what it compares shows something.
bool isBlank(const QImage& image);
