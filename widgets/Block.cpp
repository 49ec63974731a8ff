/*
 * Set-up undoes the parent's screen offset, then sizes one shade picture from the stage's layout
 * size.
 */
#include "Block.h"

#include "display/Picture.h"
#include "display/Stage.h"

namespace {

struct BlockSkin : platform::LayoutNeeds {
    BlockSkin()
        : LayoutNeeds{QStringLiteral("block"), true} {}
    platform::Needed<platform::Picture> shade{*this, "shade"};
};
const BlockSkin kBlockSkin;

} // namespace

const platform::LayoutNeeds& Block::kSkin = kBlockSkin;

Block::Block(const WidgetKit& kit)
    : Widget(kit, kSkin) {}

void Block::setUp() {
    const QSizeF screen = kit().stage.layoutSize();
    const QPointF onScreen = parentElement()->screenPosition();
    // With the parent at (20, 100) on a screen 800 high this gives (-20, -900), so the shade runs
    // from -800 to 1600 on the screen.
    setPos(-onScreen.x(), -onScreen.y() - screen.height());
    platform::Element& shade = part(kBlockSkin.shade);
    shade.setPos(0, 0);
    shade.setWidth(screen.width());
    shade.setHeight(3 * screen.height());
}
