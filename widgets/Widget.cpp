#include "Widget.h"

#include "display/Layouts.h"

namespace {
// Skins are drawn at the reference width and do not adapt: the code sizes what must.
constexpr double kSkinWidth = 480;
} // namespace

Widget::Widget(const WidgetKit& kit, const platform::LayoutNeeds& skin)
    : m_kit(kit) {
    platform::Element* built = kit.skins.create(skin.layout, kSkinWidth);
    setName(built->name());
    setAccessibleDeclaration(built->accessibleDeclaration());
    const std::vector<platform::Element*> parts = built->children();
    for (platform::Element* p : parts)
        addChild(p);
    delete built;
}

void Widget::placedOnScreen() {
    if (m_setUp)
        return;
    // Set before the call, so that isSetUp() is already true inside setUp.
    m_setUp = true;
    setUp();
}

void Widget::placeInstead(platform::Element& standIn, platform::Element& widget) {
    platform::Element* parent = standIn.parentElement();
    widget.setName(standIn.name());
    widget.setPos(standIn.pos());
    const int index = parent->drawingIndexOf(&standIn);
    parent->removeChild(&standIn);
    parent->addChildAt(&widget, index);
}
