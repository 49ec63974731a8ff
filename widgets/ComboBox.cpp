/*
 * Stretches the skin's parts to the given width and shows the pressed picture over the normal one
 * while the hit area is pressed. The label is stored as well as shown, so one set before setUp
 * survives it.
 */
#include "ComboBox.h"

#include "display/TextField.h"

using platform::ElementKind;
using platform::InputKind;

namespace {
constexpr double kArrowFromRight = 46;
} // namespace

const platform::LayoutNeeds ComboBox::kSkin{QStringLiteral("comboBox"),
                                            true,
                                            {{"up", ElementKind::Picture},
                                             {"down", ElementKind::Picture},
                                             {"field", ElementKind::Text},
                                             {"hit", ElementKind::Picture},
                                             {"arrow", ElementKind::Picture}}};

ComboBox::ComboBox(const WidgetKit& kit, QString label, double width)
    : Widget(kit, kSkin)
    , m_field(part<platform::TextField>(QStringLiteral("field")))
    , m_label(std::move(label))
    , m_width(width) {}

void ComboBox::setLabel(QString label) {
    m_label = std::move(label);
    m_field.setText(m_label);
}

void ComboBox::setUp() {
    m_field.setText(m_label);
    platform::Element& down = part(QStringLiteral("down"));
    part(QStringLiteral("up")).setWidth(m_width);
    down.setWidth(m_width);
    down.hide();
    // The arrow keeps its distance from the right edge: at the default width of 451 it sits at x
    // 405.
    part(QStringLiteral("arrow")).setX(m_width - kArrowFromRight);
    platform::Element& hit = part(QStringLiteral("hit"));
    hit.setWidth(m_width);
    // The captured reference names the element itself, not a local of setUp, so the handlers may
    // use it after setUp returns, as long as the element lives.
    hit.listen(InputKind::Press, QStringLiteral("comboBox"), [&down](platform::TouchEvent&) { down.show(); });
    hit.listen(InputKind::Release, QStringLiteral("comboBox"),
               [&down](platform::TouchEvent&) { down.hide(); });
}
