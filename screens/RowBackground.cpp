/*
 * Fits a row's background to the display: at 480 wide it moves 320 left, at 1000 it grows by 200.
 */
#include "RowBackground.h"

#include "display/Element.h"

namespace {
constexpr double kDrawnWidth = 800;
} // namespace

void adaptRowBackground(platform::Element& background, double w) {
    if (w <= kDrawnWidth)
        background.setX(background.x() - (kDrawnWidth - w));
    else
        background.setWidth(background.width() + (w - kDrawnWidth));
}
