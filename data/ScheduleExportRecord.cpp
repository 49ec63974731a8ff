/*
 * Keeps the memory of what was exported to a calendar and works out the next export from it.
 * `exportRecordBytes` and `readExportRecord` write and read that memory as JSON, and reading
 * checks every entry and drops the broken ones. `eventsToExport` compares the starred sessions
 * with the remembered events by session and sets each one's sequence and cancelled mark. Its
 * result holds the cancelled events too, so a record made from it still knows them at the
 * following export.
 */
#include "ScheduleExportRecord.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <limits>

namespace {

// A calendar takes the higher sequence for the newer event; the highest stays the highest.
int nextSequence(int sequence) {
    return sequence < std::numeric_limits<int>::max() ? sequence + 1 : sequence;
}

QString utcText(const QDateTime& moment) {
    // `Qt::ISODate` writes whole seconds and, for UTC, a closing Z, by which `eventOf` reads the
    // moment back as UTC.
    return moment.toUTC().toString(Qt::ISODate);
}

std::optional<CalendarEvent> eventOf(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    // A missing id, or one that is no number, becomes 0 and fails the check below, as a missing
    // sequence does with its -1.
    const double id = o.value("sessionID").toDouble(0);
    const QDateTime start = QDateTime::fromString(o.value("start").toString(), Qt::ISODate);
    const QDateTime end = QDateTime::fromString(o.value("end").toString(), Qt::ISODate);
    const double sequence = o.value("sequence").toDouble(-1);
    // Each range is checked before its cast, because casting a double that does not fit the
    // integer type is undefined behaviour. Casting there and back then finds fractions: 7.5
    // becomes 7, which differs, so the entry is refused. Room and description are not checked and
    // become empty when missing.
    const bool whole = id >= 1 && id <= std::numeric_limits<std::uint32_t>::max() &&
                       id == static_cast<double>(static_cast<std::uint32_t>(id)) &&
                       o.value("title").isString() && start.isValid() && end.isValid() && start <= end &&
                       sequence >= 0 && sequence <= std::numeric_limits<int>::max() &&
                       sequence == static_cast<double>(static_cast<int>(sequence)) &&
                       o.value("cancelled").isBool();
    if (!whole)
        return std::nullopt;
    return CalendarEvent{static_cast<std::uint32_t>(id),
                         o.value("title").toString(),
                         o.value("room").toString(),
                         o.value("description").toString(),
                         start,
                         end,
                         o.value("cancelled").toBool(),
                         static_cast<int>(sequence)};
}

} // namespace

QByteArray exportRecordBytes(const QList<CalendarEvent>& events) {
    QJsonArray exported;
    for (const CalendarEvent& e : events)
        exported.append(QJsonObject{{"sessionID", static_cast<qint64>(e.sessionID)},
                                    {"title", e.title},
                                    {"room", e.room},
                                    {"description", e.description},
                                    {"start", utcText(e.start)},
                                    {"end", utcText(e.end)},
                                    {"cancelled", e.cancelled},
                                    {"sequence", e.sequence}});
    return QJsonDocument(QJsonObject{{"exported", exported}}).toJson(QJsonDocument::Compact);
}

platform::Outcome<ReadExportRecord> readExportRecord(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Bytes that do not parse give a document that is no object, so both kinds of failure end
    // here; the parse error tells which message fits.
    if (!document.isObject() || !document.object().value("exported").isArray())
        return platform::Outcome<ReadExportRecord>::failure(
            error.error != QJsonParseError::NoError
                ? QStringLiteral("it is not JSON (%1 at %2)").arg(error.errorString()).arg(error.offset)
                : QStringLiteral("it holds no list of what was exported"));
    ReadExportRecord read;
    QSet<std::uint32_t> seen;
    for (const auto& value : document.object().value("exported").toArray()) {
        const std::optional<CalendarEvent> event = eventOf(value);
        // A session is one event: a second entry of it is as damaged as a broken one.
        if (!event || seen.contains(event->sessionID)) {
            ++read.leftOut;
            continue;
        }
        seen.insert(event->sessionID);
        read.events.append(*event);
    }
    return read;
}

QList<CalendarEvent> eventsToExport(const QList<CalendarEvent>& starred,
                                    const QList<CalendarEvent>& exported) {
    QHash<std::uint32_t, CalendarEvent> before;
    // Looked up by session below. If a session stood in the list twice, the later entry would win,
    // but `readExportRecord` lets only one through.
    for (const CalendarEvent& e : exported)
        before.insert(e.sessionID, e);
    QList<CalendarEvent> out;
    QSet<std::uint32_t> now;
    for (CalendarEvent event : starred) {
        // A session that is starred twice is exported once, as its first entry has it.
        if (now.contains(event.sessionID))
            continue;
        now.insert(event.sessionID);
        // Set before the comparison, so that a session starred again after it was cancelled goes
        // out as a live event.
        event.cancelled = false;
        // If the last export had sequence 3, an unchanged event keeps 3 and a changed one gets 4;
        // an event not exported before starts at 0.
        if (const auto last = before.constFind(event.sessionID); last != before.cend())
            event.sequence = last->sameAs(event) ? last->sequence : nextSequence(last->sequence);
        else
            event.sequence = 0;
        out.append(event);
    }
    // `now` must be complete by here, as whatever it lacks is taken back.
    for (CalendarEvent gone : exported) {
        if (now.contains(gone.sessionID))
            continue;
        // The sequence rises only when the event turns cancelled: a live event at 2 goes out
        // cancelled at 3, and stays at 3 in later exports.
        if (!gone.cancelled) {
            gone.cancelled = true;
            gone.sequence = nextSequence(gone.sequence);
        }
        out.append(gone);
    }
    // The session decides between equal starts, so the order does not hang on whether an event
    // came from the starred or the cancelled ones.
    std::stable_sort(out.begin(), out.end(), [](const CalendarEvent& a, const CalendarEvent& b) {
        return std::pair(a.start, a.sessionID) < std::pair(b.start, b.sessionID);
    });
    return out;
}
