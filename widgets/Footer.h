#pragma once

#include "Widget.h"

#include <optional>

class Button;

// A bar of two buttons, ok and cancel, or three with an option button; it sends a FooterEvent
// of its own (not bubbling) for the button clicked. Owners listen on the footer.
class Footer : public Widget {
    Q_OBJECT

public:
    static const platform::LayoutNeeds& kSkin;

    explicit Footer(const WidgetKit& kit, std::optional<QString> ok = QStringLiteral("Ok"),
                    std::optional<QString> cancel = QStringLiteral("Cancel"),
                    std::optional<QString> option = std::nullopt);

    // How far down its buttons reach, in its own coordinates: the part of the bar that a finger
    // must be able to reach.
    double buttonsBottom() const;

private:
    void setUp() override;
    void sendOnClick(Button& button, const QString& type);

    Button* m_ok;
    Button* m_cancel;
    std::optional<QString> m_okLabel;
    std::optional<QString> m_cancelLabel;
    std::optional<QString> m_optionLabel;
};
