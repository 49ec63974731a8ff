/*
 * Keeps a row's label both in a member and in the skin's text part, and shows or hides the pressed
 * picture from touches on the hit part, whose listeners are added by the set-up.
 */
#include "ListItem.h"

#include "display/Picture.h"
#include "display/TextField.h"

using platform::InputKind;

namespace {

struct ListItemSkin : platform::LayoutNeeds {
    ListItemSkin()
        : LayoutNeeds{QStringLiteral("listItem"), true} {}
    platform::Needed<platform::Picture> up{*this, "up"};
    platform::Needed<platform::Picture> down{*this, "down"};
    platform::Needed<platform::Picture> line{*this, "line"};
    platform::Needed<platform::TextField> field{*this, "field"};
    platform::Needed<platform::Picture> hit{*this, "hit"};
};
const ListItemSkin kListItemSkin;

} // namespace

const platform::LayoutNeeds& ListItem::kSkin = kListItemSkin;

ListItem::ListItem(const WidgetKit& kit, std::optional<QString> label)
    : Widget(kit, kSkin)
    , m_down(part(kListItemSkin.down))
    , m_field(part(kListItemSkin.field))
    , m_label(std::move(label)) {}

void ListItem::setLabel(std::optional<QString> label) {
    m_label = std::move(label);
    m_field.setText(m_label.value_or(QString()));
}

// Needed when a press gets no release on the hit part: after the set-up, nothing else but that
// release takes the pressed look away.
void ListItem::reset() {
    m_down.hide();
}

void ListItem::setUp() {
    // No label draws as empty text, while label() still tells none from empty.
    m_field.setText(m_label.value_or(QString()));
    m_down.hide();
    platform::Element& hit = part(kListItemSkin.hit);
    hit.listen(InputKind::Press, QStringLiteral("listItem"),
               [this](platform::TouchEvent&) { m_down.show(); });
    hit.listen(InputKind::Release, QStringLiteral("listItem"),
               [this](platform::TouchEvent&) { m_down.hide(); });
}
