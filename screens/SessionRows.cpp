/*
 * Turns session records into list rows by building the row symbol and filling its named parts, and
 * reads the record's position back when a row is tapped. The position is stored on the row itself,
 * so a tap needs no search by title or id. Marking a clash and striking out a title are separate
 * steps on a finished row, left to the caller.
 */
#include "SessionRows.h"

#include "ChangeRecords.h"
#include "RowIndex.h"
#include "ScreenContext.h"
#include "TrackStyle.h"
#include "display/Picture.h"
#include "display/TextField.h"

using platform::Element;
using platform::Needed;
using platform::Picture;
using platform::TextField;

namespace {

struct SessionRowLayout : platform::LayoutNeeds {
    SessionRowLayout()
        : LayoutNeeds{QStringLiteral("sessionRowItem"), true} {}
    Needed<TextField> title{*this, "sessionName_txt"};
    Needed<TextField> speaker{*this, "sessionSpeaker_txt"};
    Needed<TextField> time{*this, "sessionTime_txt"};
    Needed<TextField> room{*this, "sessionType_txt"};
    Needed<Picture> badge{*this, "sessionRowType_mc"};
    Needed<Picture> star{*this, "favoriteStar"};
    Needed<Picture> background{*this, "sessionDetailsBG_mc"};
    Needed<platform::Element> changed{*this, "changedBadge"};
    Needed<TextField> changedText{*this, "changedBadge_txt"};
};
const SessionRowLayout kRow;

const platform::LayoutNeeds kClashMark{QStringLiteral("clashMark"), true};
// Beside the time, clear of the longest time text and of the room on the right.
constexpr QPointF kClashMarkPlace{238, 6};

} // namespace

const platform::LayoutNeeds& clashMarkNeeds() {
    return kClashMark;
}

void markClash(ScreenContext& context, Element& row) {
    Element* mark = context.buildSymbol(kClashMark);
    // The place is in the row's own coordinates, so the mark stays beside the time wherever the
    // row is put.
    mark->setPos(kClashMarkPlace);
    row.addChild(mark);
}

const platform::LayoutNeeds& sessionRowNeeds() {
    return kRow;
}

Element* buildSessionRow(ScreenContext& context, const SessionVO& s, std::size_t index, bool setsStar) {
    Element* row = context.buildSymbol(kRow);
    setRowIndex(*row, index);
    TextField& title = kRow.title.in(*row);
    title.setText(s.title);
    title.setBold(true);
    TextField& speaker = kRow.speaker.in(*row);
    // The speaker count decides here, not the speaker text: with a count of 0 the line is a single
    // space, whatever the text holds.
    speaker.setText(s.speakerCount != 0 ? QStringLiteral("with ") + s.speaker : QStringLiteral(" "));
    speaker.setBold(true);
    kRow.time.in(*row).setText(s.time);
    const TrackStyle style = trackStyle(s.sessionType);
    // The text is set in both cases, so a track that shows no room also clears what the symbol was
    // laid out with.
    kRow.room.in(*row).setText(style.showsRoom ? s.room : QString());
    kRow.badge.in(*row).setLook(style.badge);
    if (setsStar)
        kRow.star.in(*row).setShown(s.favorite);
    if (!s.hasChild)
        kRow.background.in(*row).setLook(2);
    // Until the attendee has opened the session or seen the changes screen.
    if (context.changes().changedUnopened(s.sessionID)) {
        kRow.changed.in(*row).show();
        kRow.changedText.in(*row).setText(QStringLiteral("Changed"));
    }
    return row;
}

void strikeSessionRow(Element& row) {
    kRow.title.in(row).setStruckOut(true);
}

// A tap that ends a drag is returned before stopPropagation, so it travels on to other listeners.
// A taken tap is stopped before its row is read, and so stays stopped even when rowIndex gives
// nothing.
std::optional<std::size_t> tappedRow(platform::TouchEvent& tap, bool listMoved, std::size_t rows) {
    if (listMoved)
        return std::nullopt;
    tap.stopPropagation();
    return rowIndex(*tap.currentTarget, rows);
}
