#pragma once

class QImage;

namespace platform {

// Marks a premultiplied image whose every pixel is opaque as having no alpha channel, without
// copying it: such images are copied to the screen rather than blended.
void dropOpaqueAlpha(QImage& image);

} // namespace platform
