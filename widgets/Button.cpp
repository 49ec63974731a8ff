/*
 * Swaps two pictures, up and down, on press and release, with one text field for the label. The
 * constructor only binds the layout's parts and keeps label, width and style; set-up applies them
 * and starts listening. Later calls of the setters write straight to the parts.
 */
#include "Button.h"

#include "WidgetKit.h"
#include "display/Picture.h"
#include "display/TextField.h"

using platform::InputKind;

namespace {

struct ButtonSkin : platform::LayoutNeeds {
    ButtonSkin()
        : LayoutNeeds{QStringLiteral("button"), true} {}
    platform::Needed<platform::Picture> up{*this, "up"};
    platform::Needed<platform::Picture> down{*this, "down"};
    platform::Needed<platform::TextField> field{*this, "field"};
    platform::Needed<platform::Picture> hit{*this, "hit"};
};
const ButtonSkin kButtonSkin;

} // namespace

const platform::LayoutNeeds& Button::kSkin = kButtonSkin;
const QString Button::REGULAR = QStringLiteral("regular");
const QString Button::TRIGGER = QStringLiteral("trigger");

Button::Button(const WidgetKit& kit, std::optional<QString> label, double width, QString style)
    : Widget(kit, kSkin)
    , m_up(part(kButtonSkin.up))
    , m_down(part(kButtonSkin.down))
    , m_field(part(kButtonSkin.field))
    , m_hit(part(kButtonSkin.hit))
    , m_label(std::move(label))
    , m_width(width)
    , m_style(std::move(style)) {}

// The new width is not kept: set-up applies the one given to the constructor, so a width set
// before that is overwritten.
void Button::setWidth(double width) {
    // The cast gives the braced list a single pointer type, which the loop needs.
    for (platform::Element* e : {&m_hit, &m_up, &m_down, static_cast<platform::Element*>(&m_field)})
        e->setWidth(width);
}

void Button::setLabel(std::optional<QString> label) {
    m_label = std::move(label);
    m_field.setText(m_label.value_or(QString()));
}

void Button::setUp() {
    if (m_style == TRIGGER) {
        platform::TextFormat format;
        format.font = QStringLiteral("Droid Sans");
        format.size = 28;
        format.color = QColor(Qt::black);
        format.colorRole = WidgetKit::kStrongText;
        format.align = platform::TextAlign::Left;
        m_field.setFormat(format);
        // Relative to where the field stands, so running this twice would move it by 16 and -8 in
        // all.
        m_field.setPos(m_field.x() + 8, m_field.y() - 4);
    }
    setWidth(m_width);
    m_field.setText(m_label.value_or(QString()));
    m_down.hide();
    listen(InputKind::Press, QStringLiteral("button"), [this](platform::TouchEvent&) {
        m_down.show();
        m_up.hide();
    });
    listen(InputKind::Release, QStringLiteral("button"), [this](platform::TouchEvent&) {
        m_up.show();
        m_down.hide();
    });
}
