/*
 * Builds a list row from a session record and turns a tap on such a row back into its record. The
 * link between the two is the "index" attribute: it is written when the row is built and read from
 * the tapped element, so it is valid only against the list the row was built from.
 */
#include "SessionRows.h"

#include "TrackStyle.h"
#include "display/Layouts.h"
#include "display/NamedElements.h"
#include "display/Picture.h"
#include "display/TextField.h"

using platform::Element;
using platform::ElementKind;
using platform::Picture;
using platform::TextField;

const platform::LayoutNeeds kSessionRowNeeds{QStringLiteral("sessionRowItem"),
                                             true,
                                             {{"sessionName_txt", ElementKind::Text},
                                              {"sessionSpeaker_txt", ElementKind::Text},
                                              {"sessionTime_txt", ElementKind::Text},
                                              {"sessionType_txt", ElementKind::Text},
                                              {"sessionRowType_mc", ElementKind::Picture},
                                              {"favoriteStar", ElementKind::Picture},
                                              {"sessionDetailsBG_mc", ElementKind::Picture}}};

namespace {

// Looks a part up inside the given row instead of the whole screen, since every row carries the
// same part names.
template <typename T> T& part(Element& row, const char* name) {
    return platform::required<T>(row, kSessionRowNeeds, QLatin1String(name));
}

} // namespace

Element* buildSessionRow(const platform::Layouts& layouts, double screenWidth, const SessionVO& s, int index,
                         bool setsStar) {
    Element* row = layouts.create(kSessionRowNeeds.layout, screenWidth);
    row->setAttribute(QStringLiteral("index"), index);
    TextField& title = part<TextField>(*row, "sessionName_txt");
    title.setText(s.title);
    title.setBold(true);
    TextField& speaker = part<TextField>(*row, "sessionSpeaker_txt");
    // Without speakers the line holds a single blank, and the record's speaker text is not used.
    speaker.setText(s.speakerCount != 0 ? QStringLiteral("with ") + s.speaker : QStringLiteral(" "));
    speaker.setBold(true);
    part<TextField>(*row, "sessionTime_txt").setText(s.time);
    const TrackStyle style = trackStyle(s.sessionType);
    // Tracks whose style does not show the room get an empty text, which replaces whatever the
    // layout holds.
    part<TextField>(*row, "sessionType_txt").setText(style.showsRoom ? s.room : QString());
    part<Picture>(*row, "sessionRowType_mc").setLook(style.badge);
    if (setsStar)
        part<Picture>(*row, "favoriteStar").setShown(s.favorite);
    // Look 2 is for sessions without a child; the others keep the background look of the layout.
    if (!s.hasChild)
        part<Picture>(*row, "sessionDetailsBG_mc").setLook(2);
    return row;
}

SessionVO* tappedSession(platform::TouchEvent& tap, bool listMoved, std::vector<SessionVO>* sessions) {
    // This comes before stopPropagation, so a tap that ends a drag is left to travel on to other
    // listeners.
    if (listMoved)
        return nullptr;
    tap.stopPropagation();
    const int index = tap.currentTarget->attribute(QStringLiteral("index"));
    if (!sessions || index < 0 || index >= static_cast<int>(sessions->size()))
        return nullptr;
    // The result points into the list itself, so changes reach the programme's record, and it
    // stays valid only while the vector is not reallocated.
    return &(*sessions)[static_cast<std::size_t>(index)];
}
