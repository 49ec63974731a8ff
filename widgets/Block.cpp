/*
 * Places the shade relative to the screen by undoing the parent's screen position.
 */
#include "Block.h"

#include "display/Stage.h"

const platform::LayoutNeeds Block::kSkin{
    QStringLiteral("block"), true, {{"shade", platform::ElementKind::Picture}}};

Block::Block(const WidgetKit& kit)
    : Widget(kit, kSkin) {}

void Block::setUp() {
    const QSizeF screen = kit().stage.layoutSize();
    const QPointF onScreen = parentElement()->screenPosition();
    // With the parent at y 100 and a screen 800 high, the shade spans -800 to 1600.
    setPos(-onScreen.x(), -onScreen.y() - screen.height());
    platform::Element& shade = part(QStringLiteral("shade"));
    shade.setPos(0, 0);
    shade.setWidth(screen.width());
    shade.setHeight(3 * screen.height());
}
