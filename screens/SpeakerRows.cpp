/*
 * Builds a speaker's list row from its symbol, writing the full name in bold and turning the
 * record's photo name into a look of the thumbnail through the photo table.
 */
#include "SpeakerRows.h"

#include "RowIndex.h"
#include "ScreenContext.h"
#include "SpeakerPhotoTable.h"
#include "display/Picture.h"
#include "display/TextField.h"

namespace {

struct SpeakerRowLayout : platform::LayoutNeeds {
    SpeakerRowLayout()
        : LayoutNeeds{QStringLiteral("speakerRowItem"), true} {}
    platform::Needed<platform::TextField> name{*this, "speakerName_txt"};
    platform::Needed<platform::Picture> thumbnail{*this, "speakerThumbnail"};
};
const SpeakerRowLayout kRow;

} // namespace

const platform::LayoutNeeds& speakerRowNeeds() {
    return kRow;
}

platform::Element* buildSpeakerRow(ScreenContext& context, const SpeakerVO& speaker, std::size_t index) {
    platform::Element* row = context.buildSymbol(kRow);
    // The speakers screen reads this index back from a tapped row to find its record.
    setRowIndex(*row, index);
    platform::TextField& name = kRow.name.in(*row);
    name.setText(speaker.fullName());
    name.setBold(true);
    kRow.thumbnail.in(*row).setLook(getPhotoIndex(speaker.speaker_photo));
    return row;
}
