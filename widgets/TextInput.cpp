/*
 * Switches one field between a placeholder and typed text, as the focus changes or as text is set
 * from code. Text given before the set-up waits in a member, and the set-up then puts it in over
 * the placeholder.
 */
#include "TextInput.h"

#include "WidgetKit.h"
#include "display/AccessibleDeclaration.h"
#include "display/Picture.h"
#include "display/Stage.h"
#include "display/TextField.h"

#include <memory>
#include <utility>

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

void TextInput::setTypedText(const QString& text) {
    if (!isSetUp()) {
        m_typed = text;
        return;
    }
    m_field.setText(text);
    // While the field has the focus, an empty text leaves it empty and in the typed colour; the
    // placeholder returns once the focus is lost.
    if (text.isEmpty() && m_placeholder && !m_focus.isShown()) {
        m_field.setText(*m_placeholder);
        m_field.setColor(QColor(COLOR));
    } else {
        showTyped();
    }
}

void TextInput::takeFocus() {
    kit().stage.setFocus(&m_field);
}

void TextInput::setAccessibleName(const QString& name) {
    // A copy is changed, so other holders of the old declaration keep their name, and its
    // remaining values carry over.
    auto named = accessibleDeclaration()
                     ? std::make_shared<platform::AccessibleDeclaration>(*accessibleDeclaration())
                     : std::make_shared<platform::AccessibleDeclaration>();
    named->name = name;
    setAccessibleDeclaration(std::move(named));
}

void TextInput::whenEdited(std::function<void()> edited) {
    m_field.whenEdited(std::move(edited));
}

void TextInput::showTyped() {
    m_field.setColor(QColor(Qt::black), WidgetKit::kStrongText);
}

void TextInput::setUp() {
    // At the default width of 460 this picture is 454 wide and the text 432, while the down and
    // focus pictures take the full 460.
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
    // Widget sets its flag before it calls setUp, so setTypedText writes to the field here instead
    // of storing the text again. The focus picture is already hidden, so an empty text brings the
    // placeholder back.
    if (const std::optional<QString> typed = std::exchange(m_typed, std::nullopt))
        setTypedText(*typed);
}

void TextInput::focusChanged(bool gained) {
    if (gained) {
        m_focus.show();
        // Typed text is black and so survives a new gain of focus; only text in COLOR is cleared.
        if (m_placeholder && m_field.format().color == QColor(COLOR))
            m_field.setText(QString());
        showTyped();
        return;
    }
    m_focus.hide();
    if (m_placeholder && m_field.plainText().isEmpty()) {
        m_field.setText(*m_placeholder);
        m_field.setColor(QColor(COLOR));
    }
}
