/*
 * Turns one change entry into a short English phrase, chosen by its kind. Times and rooms are
 * worded from the places before and after, by the two helpers; the other kinds need at most the
 * old title.
 */
#include "ChangeWords.h"

#include "TimeText.h"

namespace {

// "Monday 2:15 PM" from "Monday" and "2:15 PM to 3:15 PM"; a time that does not parse as it is.
QString moment(const SessionPlace& place) {
    const std::optional<programme_times::ClockSpan> span = programme_times::parseTimeText(place.time);
    // Only the start is told; text that cannot be parsed is shown whole.
    const QString clock = span ? programme_times::clockText(span->start) : place.time;
    // Trimming drops the stray space when the day or the clock is empty.
    return QStringList{place.day, clock}.join(QLatin1Char(' ')).trimmed();
}

QString moved(const SessionPlace& before, const SessionPlace& after) {
    if (after.room.isEmpty())
        return QStringLiteral("Moved from %1").arg(before.room);
    if (before.room.isEmpty())
        return QStringLiteral("Moved to %1").arg(after.room);
    // Both values go into one `arg` call, so a "%2" within a room name is not replaced.
    return QStringLiteral("Moved to %1, was %2").arg(after.room, before.room);
}

} // namespace

QString changeWords(const ChangeEntry& entry) {
    switch (entry.kind) {
    case ChangeKind::New:
        return QStringLiteral("New in the programme");
    case ChangeKind::Time:
        return QStringLiteral("Now %1, was %2").arg(moment(entry.after), moment(entry.before));
    case ChangeKind::Room:
        return moved(entry.before, entry.after);
    case ChangeKind::Title:
        return entry.before.title.isEmpty() ? QStringLiteral("Renamed")
                                            : QStringLiteral("Renamed, was “%1”").arg(entry.before.title);
    case ChangeKind::Details:
        return QStringLiteral("Details changed");
    case ChangeKind::Cancelled:
        break;
    }
    return QStringLiteral("Cancelled");
}
