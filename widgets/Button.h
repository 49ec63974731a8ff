#pragma once

#include "Widget.h"

#include <optional>

namespace platform {
class TextField;
}

// A push button: its pressed look shows from a press on it until a release on it. It sends no
// event of its own; its owner listens for a click on it.
class Button : public Widget {
    Q_OBJECT

public:
    static const platform::LayoutNeeds& kSkin;
    static const QString REGULAR;
    static const QString TRIGGER;

    explicit Button(const WidgetKit& kit, std::optional<QString> label = std::nullopt, double width = 193,
                    QString style = REGULAR);

    void setWidth(double width);
    const std::optional<QString>& label() const { return m_label; }
    void setLabel(std::optional<QString> label);

private:
    void setUp() override;

    platform::Element& m_up;
    platform::Element& m_down;
    platform::TextField& m_field;
    platform::Element& m_hit;
    std::optional<QString> m_label;
    double m_width;
    QString m_style;
};
