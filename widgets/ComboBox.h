#pragma once

#include "Widget.h"

namespace platform {
class TextField;
}

// The face of a drop-down: it shows a value and an arrow, and its pressed look from a press on
// it until a release on it. It opens nothing itself: its owner listens for a click on it, shows
// a list picker and writes the chosen text back through the label.
class ComboBox : public Widget {
    Q_OBJECT

public:
    static const platform::LayoutNeeds& kSkin;

    ComboBox(const WidgetKit& kit, QString label, double width = 451);

    const QString& label() const { return m_label; }
    void setLabel(QString label);

private:
    void setUp() override;

    platform::TextField& m_field;
    QString m_label;
    double m_width;
};
