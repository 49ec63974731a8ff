#pragma once

#include "display/NamedElements.h"

class ScreenContext;

// The maps' List button ("mapListButton"), which opens the restaurants as a list.
const platform::LayoutNeeds& mapListButtonNeeds();
// Makes the button answer: its pressed look, and the list on a tap. Its touches go no further,
// so a map under it takes none of them.
void listenToListButton(ScreenContext& context, platform::Element& button);
