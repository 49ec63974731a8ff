/*
 * Gives the maps' List button its handlers: the start and end of a touch show and hide its pressed
 * picture, and a tap opens the restaurants.
 */
#include "MapListButton.h"

#include "ScreenContext.h"
#include "display/Picture.h"

namespace {

struct ButtonLayout : platform::LayoutNeeds {
    ButtonLayout()
        : LayoutNeeds{QStringLiteral("mapListButton"), true} {}
    platform::Needed<platform::Picture> down{*this, "down"};
};
const ButtonLayout kButton;

} // namespace

const platform::LayoutNeeds& mapListButtonNeeds() {
    return kButton;
}

void listenToListButton(ScreenContext& context, platform::Element& button) {
    using platform::InputKind;
    using platform::TouchEvent;
    button.listen(InputKind::TouchBegin, QStringLiteral("mapListPressed"), [](TouchEvent& t) {
        // The picture is looked up in the touched button, so one handler works for any button
        // built from the symbol.
        kButton.down.in(*t.currentTarget).show();
        t.stopPropagation();
    });
    button.listen(InputKind::TouchMove, QStringLiteral("mapListMoved"),
                  [](TouchEvent& t) { t.stopPropagation(); });
    button.listen(InputKind::TouchEnd, QStringLiteral("mapListReleased"), [](TouchEvent& t) {
        kButton.down.in(*t.currentTarget).hide();
        t.stopPropagation();
    });
    // The handler keeps a reference to the context, which therefore has to outlive the button.
    button.listen(InputKind::Tap, QStringLiteral("mapListTapped"), [&context](TouchEvent& t) {
        t.stopPropagation();
        context.openExtra(ScreenId::Restaurants);
    });
}
