#include "Label.h"

#include "WidgetKit.h"
#include "display/TextField.h"

using platform::ElementKind;

const platform::LayoutNeeds Label::kSkin{QStringLiteral("label"), true, {{"field", ElementKind::Text}}};

Label::Label(const WidgetKit& kit, std::optional<QString> text)
    : Widget(kit, kSkin)
    , m_field(part<platform::TextField>(QStringLiteral("field")))
    , m_text(std::move(text)) {}

void Label::setText(std::optional<QString> text) {
    m_text = std::move(text);
    if (m_text)
        m_field.setText(*m_text);
}

void Label::setUp() {
    m_field.setGrowsWithText(true);
    platform::TextFormat format;
    format.font = QStringLiteral("Droid Sans");
    format.size = 24;
    format.color = QColor(Qt::black);
    format.colorRole = WidgetKit::kStrongText;
    format.bold = true;
    m_field.setFormat(format);
    m_field.setText(m_text.value_or(QString()));
}
