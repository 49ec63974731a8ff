#pragma once

#include "display/NamedElements.h"

#include <QString>

class ScreenContext;

// A heading among the rows of a list ("searchHeading", 40 pixels high): a day's name above its
// sessions, "Speakers", when the sessions shown come.
const platform::LayoutNeeds& listHeadingNeeds();
// The heading with its text, named, not placed yet.
platform::Element* buildListHeading(ScreenContext& context, const QString& name, const QString& text);
