#pragma once

#include "Widget.h"

#include <functional>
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
    // Puts `text` in the field as if typed (the placeholder goes, or comes back for none).
    void setTypedText(const QString& text);
    // Gives the field the keyboard focus; once on the screen.
    void takeFocus();
    // What a screen reader calls the field while nothing is typed in it (else what is typed).
    void setAccessibleName(const QString& name);
    // Runs after each key that changed what is typed.
    void whenEdited(std::function<void()> edited);

private:
    void setUp() override;
    void focusChanged(bool gained);
    void showTyped();

    platform::TextField& m_field;
    platform::Element& m_focus;
    std::optional<QString> m_placeholder;
    // Text put in before the set-up, which puts it in.
    std::optional<QString> m_typed;
    double m_width;
};
