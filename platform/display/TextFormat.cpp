/*
 * Builds the QFont; the pixel size drops its fraction, 18.7 becoming 18.
 */
#include "display/TextFormat.h"

namespace platform {

QFont TextFormat::qfont() const {
    QFont f(font);
    f.setPixelSize(static_cast<int>(size));
    f.setBold(bold);
    f.setStrikeOut(struckOut);
    return f;
}

} // namespace platform
