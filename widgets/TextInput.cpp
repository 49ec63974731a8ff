#include "TextInput.h"

#include "WidgetKit.h"
#include "display/TextField.h"

using platform::ElementKind;

const platform::LayoutNeeds TextInput::kSkin{QStringLiteral("textInput"),
                                             true,
                                             {{"up", ElementKind::Picture},
                                              {"down", ElementKind::Picture},
                                              {"focus", ElementKind::Picture},
                                              {"field", ElementKind::Text}}};

TextInput::TextInput(const WidgetKit& kit, std::optional<QString> placeholder, double width)
    : Widget(kit, kSkin)
    , m_field(part<platform::TextField>(QStringLiteral("field")))
    , m_focus(part(QStringLiteral("focus")))
    , m_placeholder(std::move(placeholder))
    , m_width(width) {}

QString TextInput::getText() const {
    return m_field.plainText();
}

void TextInput::setUp() {
    part(QStringLiteral("up")).setWidth(m_width - 6);
    platform::Element& down = part(QStringLiteral("down"));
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
