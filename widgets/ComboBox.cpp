/*
 * Shows a text and an arrow on a face whose width the caller chooses. The constructor stores the
 * text and width, set-up applies them to the parts, and setLabel writes a new text to both the
 * member and the field.
 */
#include "ComboBox.h"

#include "display/Picture.h"
#include "display/TextField.h"

using platform::InputKind;

namespace {
constexpr double kArrowFromRight = 46;

struct ComboBoxSkin : platform::LayoutNeeds {
    ComboBoxSkin()
        : LayoutNeeds{QStringLiteral("comboBox"), true} {}
    platform::Needed<platform::Picture> up{*this, "up"};
    platform::Needed<platform::Picture> down{*this, "down"};
    platform::Needed<platform::TextField> field{*this, "field"};
    platform::Needed<platform::Picture> hit{*this, "hit"};
    platform::Needed<platform::Picture> arrow{*this, "arrow"};
};
const ComboBoxSkin kComboBoxSkin;

} // namespace

const platform::LayoutNeeds& ComboBox::kSkin = kComboBoxSkin;

ComboBox::ComboBox(const WidgetKit& kit, QString label, double width)
    : Widget(kit, kSkin)
    , m_field(part(kComboBoxSkin.field))
    , m_label(std::move(label))
    , m_width(width) {}

void ComboBox::setLabel(QString label) {
    m_label = std::move(label);
    m_field.setText(m_label);
}

void ComboBox::setUp() {
    m_field.setText(m_label);
    platform::Element& down = part(kComboBoxSkin.down);
    part(kComboBoxSkin.up).setWidth(m_width);
    down.setWidth(m_width);
    down.hide();
    // The arrow keeps its distance from the right edge: at the default width of 451 it stands at
    // 405.
    part(kComboBoxSkin.arrow).setX(m_width - kArrowFromRight);
    platform::Element& hit = part(kComboBoxSkin.hit);
    hit.setWidth(m_width);
    // The capture refers to the picture itself, not to the local name, so it holds after set-up
    // returns.
    hit.listen(InputKind::Press, QStringLiteral("comboBox"), [&down](platform::TouchEvent&) { down.show(); });
    hit.listen(InputKind::Release, QStringLiteral("comboBox"),
               [&down](platform::TouchEvent&) { down.hide(); });
}
