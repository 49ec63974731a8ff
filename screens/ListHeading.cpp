/*
 * Builds list headings from one symbol, each call making a new element with its own name and text.
 */
#include "ListHeading.h"

#include "ScreenContext.h"
#include "display/TextField.h"

namespace {

struct HeadingLayout : platform::LayoutNeeds {
    HeadingLayout()
        : LayoutNeeds{QStringLiteral("searchHeading"), true} {}
    platform::Needed<platform::TextField> text{*this, "heading_txt"};
};
const HeadingLayout kHeading;

} // namespace

const platform::LayoutNeeds& listHeadingNeeds() {
    return kHeading;
}

platform::Element* buildListHeading(ScreenContext& context, const QString& name, const QString& text) {
    platform::Element* heading = context.buildSymbol(kHeading);
    heading->setName(name);
    // The layout is shared by the headings, so the text field is looked up inside this one.
    kHeading.text.in(*heading).setText(text);
    return heading;
}
