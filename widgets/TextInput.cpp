#include "TextInput.h"

#include "WidgetKit.h"
#include "display/Picture.h"
#include "display/TextField.h"

namespace {

struct TextInputSkin : platform::LayoutNeeds {
    TextInputSkin()
        : LayoutNeeds{QStringLiteral("textInput"), true} {}
    platform::Needed<platform::Picture> up{*this, "up"};
    platform::Needed<platform::Picture> down{*this, "down"};
    platform::Needed<platform::Picture> focus{*this, "focus"};
    platform::Needed<platform::TextField> field{*this, "field"};
};
const TextInputSkin kTextInputSkin;

} // namespace

const platform::LayoutNeeds& TextInput::kSkin = kTextInputSkin;

TextInput::TextInput(const WidgetKit& kit, std::optional<QString> placeholder, double width)
    : Widget(kit, kSkin)
    , m_field(part(kTextInputSkin.field))
    , m_focus(part(kTextInputSkin.focus))
    , m_placeholder(std::move(placeholder))
    , m_width(width) {}

QString TextInput::getText() const {
    return m_field.plainText();
}

void TextInput::setUp() {
    part(kTextInputSkin.up).setWidth(m_width - 6);
    platform::Element& down = part(kTextInputSkin.down);
    down.setWidth(m_width);
    down.hide();
    m_focus.setWidth(m_width);
    m_focus.hide();
    m_field.setWidth(m_width - 28);
    m_field.setText(m_placeholder.value_or(QString()));
    m_field.setEditable(true);
    m_field.listenFocus(QStringLiteral("textInput"), [this](bool gained) { focusChanged(gained); });
}

void TextInput::focusChanged(bool gained) {
    if (gained) {
        m_focus.show();
        if (m_placeholder && m_field.format().color == QColor(COLOR))
            m_field.setText(QString());
        m_field.setColor(QColor(Qt::black), WidgetKit::kStrongText);
        return;
    }
    m_focus.hide();
    if (m_placeholder && m_field.plainText().isEmpty()) {
        m_field.setText(*m_placeholder);
        m_field.setColor(QColor(COLOR));
    }
}
