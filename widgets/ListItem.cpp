/*
 * Shows a label and switches the down part on at a press on the hit part and off at a release
 * there. The label is kept in m_label, so that set-up can write the text given to the constructor.
 */
#include "ListItem.h"

#include "display/TextField.h"

using platform::ElementKind;
using platform::InputKind;

const platform::LayoutNeeds ListItem::kSkin{QStringLiteral("listItem"),
                                            true,
                                            {{"up", ElementKind::Picture},
                                             {"down", ElementKind::Picture},
                                             {"line", ElementKind::Picture},
                                             {"field", ElementKind::Text},
                                             {"hit", ElementKind::Picture}}};

ListItem::ListItem(const WidgetKit& kit, std::optional<QString> label)
    : Widget(kit, kSkin)
    , m_down(part(QStringLiteral("down")))
    , m_field(part<platform::TextField>(QStringLiteral("field")))
    , m_label(std::move(label)) {}

void ListItem::setLabel(std::optional<QString> label) {
    m_label = std::move(label);
    m_field.setText(m_label.value_or(QString()));
}

// List calls this when the pointer moves during a drag, so the row stops looking pressed without
// waiting for a release on it.
void ListItem::reset() {
    m_down.hide();
}

void ListItem::setUp() {
    // A label of none is written as empty text, replacing whatever the skin's field held.
    m_field.setText(m_label.value_or(QString()));
    m_down.hide();
    platform::Element& hit = part(QStringLiteral("hit"));
    hit.listen(InputKind::Press, QStringLiteral("listItem"),
               [this](platform::TouchEvent&) { m_down.show(); });
    hit.listen(InputKind::Release, QStringLiteral("listItem"),
               [this](platform::TouchEvent&) { m_down.hide(); });
}
