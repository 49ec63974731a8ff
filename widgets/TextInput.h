#pragma once

#include "Widget.h"

#include <optional>

namespace platform {
class TextField;
}

// An editable text field with a placeholder, which shows in COLOR until the field gains the
// focus and comes back when it loses the focus empty. The placeholder is told from typed text
// by its colour alone.
class TextInput : public Widget {
    Q_OBJECT

public:
    static const platform::LayoutNeeds& kSkin;
    static constexpr unsigned COLOR = 0x838183;

    explicit TextInput(const WidgetKit& kit, std::optional<QString> placeholder = std::nullopt,
                       double width = 460);

    // The field's text: the placeholder itself while it is shown.
    QString getText() const;

private:
    void setUp() override;
    void focusChanged(bool gained);

    platform::TextField& m_field;
    platform::Element& m_focus;
    std::optional<QString> m_placeholder;
    double m_width;
};
