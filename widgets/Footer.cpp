/*
 * Puts two buttons in place of the layout's ok and cancel parts and adds a third when an option
 * label is given. Set-up labels them, ties each click to a footer event and chooses widths by the
 * number of buttons.
 */
#include "Footer.h"

#include "Button.h"
#include "FooterEvent.h"
#include "display/Picture.h"

#include <algorithm>

namespace {
constexpr double kTwoButtonWidth = 224;
constexpr double kThreeButtonWidth = 146;
constexpr QPointF kOptionPlace{323, 9};
constexpr double kThreeButtonCancelX = 167;

struct FooterSkin : platform::LayoutNeeds {
    FooterSkin()
        : LayoutNeeds{QStringLiteral("footer"), true} {}
    platform::Needed<platform::Picture> bar{*this, "bar"};
    platform::Needed<platform::Element> ok{*this, "ok"};
    platform::Needed<platform::Element> cancel{*this, "cancel"};
};
const FooterSkin kFooterSkin;

} // namespace

const platform::LayoutNeeds& Footer::kSkin = kFooterSkin;

Footer::Footer(const WidgetKit& kit, std::optional<QString> ok, std::optional<QString> cancel,
               std::optional<QString> option)
    : Widget(kit, kSkin)
    , m_ok(replacePart(kFooterSkin.ok, new Button(kit)))
    , m_cancel(replacePart(kFooterSkin.cancel, new Button(kit)))
    , m_okLabel(std::move(ok))
    , m_cancelLabel(std::move(cancel))
    , m_optionLabel(std::move(option)) {}

// Takes the lowest edge among the direct children that are buttons, the option included; a lone
// button at 9 that is 70 high gives 79. Without buttons it is 0.
double Footer::buttonsBottom() const {
    double bottom = 0;
    for (const Element* part : children()) {
        if (qobject_cast<const Button*>(part))
            bottom = std::max(bottom, part->y() + part->height());
    }
    return bottom;
}

void Footer::sendOnClick(Button& button, const QString& type) {
    button.listen(platform::InputKind::Click, QStringLiteral("footer"), [this, type](platform::TouchEvent&) {
        FooterEvent event(type);
        dispatchEvent(event);
    });
}

void Footer::setUp() {
    // Presence counts, not content: an empty option text still makes three buttons.
    const bool threeButtons = m_optionLabel.has_value();
    if (threeButtons) {
        auto* option = new Button(kit(), m_optionLabel, kThreeButtonWidth);
        option->setName(QStringLiteral("option"));
        option->setPos(kOptionPlace);
        sendOnClick(*option, FooterEvent::OPTION);
        addChild(option);
        // Cancel then spans 167 to 313, which leaves 10 before the option at 323.
        m_cancel->setX(kThreeButtonCancelX);
    }
    m_ok->setLabel(m_okLabel);
    m_cancel->setLabel(m_cancelLabel);
    sendOnClick(*m_ok, FooterEvent::OK);
    sendOnClick(*m_cancel, FooterEvent::CANCEL);
    // A button's own set-up applies its constructor width, 193 for these two, so the footer's
    // width is handed over in a placed callback. The option got its width on construction.
    const double width = threeButtons ? kThreeButtonWidth : kTwoButtonWidth;
    for (Button* button : {m_ok, m_cancel})
        button->whenPlaced(QStringLiteral("footer"), [button, width] { button->setWidth(width); });
}
