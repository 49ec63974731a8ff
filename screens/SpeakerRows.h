#pragma once

#include "display/NamedElements.h"
#include "valueObjects/SpeakerVO.h"

#include <cstddef>

class ScreenContext;

// The speaker row symbol ("speakerRowItem", 75 pixels high), which the rows fill.
const platform::LayoutNeeds& speakerRowNeeds();

// A speaker row filled from its record: the name in bold and the photo. It carries `index`, the
// record's position in the speaker list, and is not named, placed or listened to yet.
platform::Element* buildSpeakerRow(ScreenContext& context, const SpeakerVO& speaker, std::size_t index);
