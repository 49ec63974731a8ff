/*
 * Keeps the wanted text beside the field that shows it; set-up gives the field its growth and
 * format, then writes the stored text.
 */
#include "Label.h"

#include "WidgetKit.h"
#include "display/TextField.h"

namespace {

struct LabelSkin : platform::LayoutNeeds {
    LabelSkin()
        : LayoutNeeds{QStringLiteral("label"), true} {}
    platform::Needed<platform::TextField> field{*this, "field"};
};
const LabelSkin kLabelSkin;

} // namespace

const platform::LayoutNeeds& Label::kSkin = kLabelSkin;

Label::Label(const WidgetKit& kit, std::optional<QString> text)
    : Widget(kit, kSkin)
    , m_field(part(kLabelSkin.field))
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
    // A none becomes empty text here, whereas setText leaves the field as it is.
    m_field.setText(m_text.value_or(QString()));
}
