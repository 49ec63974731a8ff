#pragma once

#include "Widget.h"

#include <optional>

namespace platform {
class TextField;
}

// One row of a list: its text, a separator, and its pressed look from a press on it until a
// release on it (or a reset).
class ListItem : public Widget {
    Q_OBJECT

public:
    static const platform::LayoutNeeds& kSkin;

    explicit ListItem(const WidgetKit& kit, std::optional<QString> label = std::nullopt);

    const std::optional<QString>& label() const { return m_label; }
    void setLabel(std::optional<QString> label);
    // Hides the pressed look.
    void reset();

private:
    void setUp() override;

    platform::Element& m_down;
    platform::TextField& m_field;
    std::optional<QString> m_label;
};
