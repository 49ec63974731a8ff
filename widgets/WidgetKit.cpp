/*
 * Gathers the services the widgets use and the needs of their skins.
 */
#include "WidgetKit.h"

#include "Block.h"
#include "Button.h"
#include "ComboBox.h"
#include "Footer.h"
#include "Label.h"
#include "List.h"
#include "ListDialog.h"
#include "ListItem.h"
#include "ListPicker.h"
#include "Services.h"
#include "TextInput.h"

// The kit holds references, so the layouts, stage and fade tweens must outlive the widgets that
// keep a copy of it.
WidgetKit WidgetKit::from(platform::Services& services) {
    return {services.layouts, services.stage, services.fadeTweens};
}

std::vector<platform::LayoutNeeds> WidgetKit::skinNeeds() {
    return {Label::kSkin,    TextInput::kSkin, Button::kSkin,     Footer::kSkin,     ComboBox::kSkin,
            ListItem::kSkin, List::kSkin,      ListDialog::kSkin, ListPicker::kSkin, Block::kSkin};
}
