#pragma once

#include "Widget.h"

#include <optional>

namespace platform {
class TextField;
}

// One line of black bold text that grows to the right with its text.
class Label : public Widget {
    Q_OBJECT

public:
    static const platform::LayoutNeeds& kSkin;

    explicit Label(const WidgetKit& kit, std::optional<QString> text = std::nullopt);

    const std::optional<QString>& text() const { return m_text; }
    // Writing none keeps the text on show (while `text` then reads none).
    void setText(std::optional<QString> text);

private:
    void setUp() override;

    platform::TextField& m_field;
    std::optional<QString> m_text;
};
