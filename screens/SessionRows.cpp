#include "SessionRows.h"

#include "RowBackground.h"
#include "TrackStyle.h"
#include "display/Layouts.h"
#include "display/Picture.h"
#include "display/TextField.h"

using platform::Element;
using platform::Picture;
using platform::TextField;

namespace {

template <typename T> T* part(Element& row, const char* name) {
    return qobject_cast<T*>(row.find(QLatin1String(name)));
}

} // namespace

Element* buildSessionRow(const platform::Layouts& layouts, const SessionVO& s, int index, bool setsStar) {
    Element* row = layouts.create(QStringLiteral("sessionRowItem"));
    row->setAttribute(QStringLiteral("index"), index);
    if (auto* title = part<TextField>(*row, "sessionName_txt")) {
        title->setText(s.title);
        title->setBold(true);
    }
    if (auto* speaker = part<TextField>(*row, "sessionSpeaker_txt")) {
        speaker->setText(s.speakerCount != 0 ? QStringLiteral("with ") + s.speaker : QStringLiteral(" "));
        speaker->setBold(true);
    }
    if (auto* time = part<TextField>(*row, "sessionTime_txt"))
        time->setText(s.time);
    const TrackStyle style = trackStyle(s.sessionType);
    if (auto* room = part<TextField>(*row, "sessionType_txt"))
        room->setText(style.showsRoom ? s.room : QString());
    if (auto* badge = part<Picture>(*row, "sessionRowType_mc"))
        badge->setLook(style.badge);
    if (Element* star = row->find(QStringLiteral("favoriteStar")); star && setsStar)
        star->setShown(s.favorite);
    if (auto* background = part<Picture>(*row, "sessionDetailsBG_mc")) {
        if (!s.hasChild)
            background->setLook(2);
    }
    return row;
}

void adaptSessionRow(Element& row, double w) {
    row.setWidth(w);
    if (Element* background = row.find(QStringLiteral("sessionDetailsBG_mc")))
        adaptRowBackground(*background, w);
    for (const char* name : {"sessionName_txt", "sessionSpeaker_txt"}) {
        if (Element* text = row.find(QLatin1String(name)))
            text->setWidth(text->width() + (w - 480));
    }
    // The star stands at the row's right end, so it follows the room rather than covering the
    // widened title.
    for (const char* name : {"sessionType_txt", "favoriteStar"}) {
        if (Element* e = row.find(QLatin1String(name)))
            e->setX(e->x() + (w - 480));
    }
}

void removeSessionRows(platform::Element& list, int count, const QString& tapListener) {
    for (int k = 0; k < count; ++k) {
        if (platform::Element* row = list.child(QStringLiteral("session") + QString::number(k))) {
            row->unlisten(platform::InputKind::Tap, tapListener);
            list.removeChild(row);
        }
    }
}

SessionVO* tappedSession(platform::TouchEvent& tap, bool listMoved, std::vector<SessionVO>* sessions) {
    if (listMoved)
        return nullptr;
    tap.stopPropagation();
    const int index = tap.currentTarget->attribute(QStringLiteral("index"));
    if (!sessions || index < 0 || index >= static_cast<int>(sessions->size()))
        return nullptr;
    return &(*sessions)[static_cast<std::size_t>(index)];
}
