/*
 * Stops the app when an element is looked up through a layout that is not on show.
 */
#include "ScreenContext.h"

void ScreenContext::checkOnShow(const platform::LayoutNeeds& layout) const {
    // Layouts are compared by address, so an equal copy would be refused as well.
    if (&layout != &screenNeeds())
        qFatal("layout %s: looked up while %s is on show", qPrintable(layout.layout),
               qPrintable(screenNeeds().layout));
}
