/*
 * Turns a programme into a schedule file of days, rooms, events and persons, and tells what such a
 * file loses. exportSchedule() first gathers persons and entries, gives breaks their ids, sorts
 * the entries, and then fills the days in that order, because room order, break guids and the
 * display order check all depend on it. Source values the format has no field for go into the
 * `guide` objects of persons and events. exportLosses() later reads those same objects to count
 * what the XML form leaves out, so it must be given the file made from the same programme.
 */
#include "ScheduleExport.h"

#include "DetailsText.h"
#include "ProgrammeDiff.h"
#include "ProgrammeTimes.h"
#include "ScheduleIdentity.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>
#include <algorithm>

namespace {

namespace times = programme_times;
namespace identity = schedule_identity;

const QByteArray kTimeZone = QByteArrayLiteral("Europe/Berlin");

QTimeZone venueZone() {
    const QTimeZone zone(kTimeZone);
    // Central European Summer Time, as in April 2012, where the system has no zone data.
    return zone.isValid() ? zone : QTimeZone(2 * 3600);
}

QString dateTimeText(const QDateTime& wall, const QTimeZone& zone) {
    // Keeps the clock reading and only attaches the zone, with no conversion: 09:00 at an offset
    // of two hours is written as T09:00:00+02:00.
    return QDateTime(wall.date(), wall.time(), zone).toString(Qt::ISODate);
}

// Serves both times of day and durations: 545 gives 09:05 and 75 gives 01:15. Hours are not
// wrapped at 24, so 1500 gives 25:00.
QString clock(int minutes) {
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// A session on its way into the file. dayIndex is its place in file.days, and eventId is 0 for a
// break until a free id is found.
struct Entry {
    QJsonObject session;
    QDateTime start; // on the venue's clock
    int minutes;
    int dayIndex;
    quint32 eventId;
    bool isBreak;
};

// simplified() also removes the stray blank left when one of the two names is empty.
QString fullName(const QJsonObject& speaker) {
    return (speaker.value("speaker_firstname").toString() + ' ' +
            speaker.value("speaker_lastname").toString())
        .simplified();
}

// The person of a speaker, with what the format has no field for in `guide`.
SchedulePerson personOf(const QJsonObject& speaker) {
    SchedulePerson p;
    // The id passes through a whole number so that it is written without a fraction;
    // exportLosses() builds the same text to compare.
    p.id = QString::number(static_cast<qint64>(speaker.value("speaker_id").toDouble()));
    p.name = fullName(speaker);
    const QString first = speaker.value("speaker_firstname").toString();
    const QString last = speaker.value("speaker_lastname").toString();
    // Checks whether cutting the full name at its last blank gives back both parts. "Anna Maria"
    // and "Berg" do, so nothing is added; "Jan" and "van Berg" would come back as "Jan van" and
    // "Berg", so both parts go into the guide. A name of one word must be the first name.
    const qsizetype blank = p.name.lastIndexOf(' ');
    const bool splitsSo = blank < 0 ? (first == p.name && last.isEmpty())
                                    : (first == p.name.left(blank) && last == p.name.mid(blank + 1));
    if (!splitsSo) {
        p.guide.insert("speaker_firstname", first);
        p.guide.insert("speaker_lastname", last);
    }
    for (const char* column : {"speaker_company", "speaker_title"}) {
        const QString value = speaker.value(QLatin1String(column)).toString();
        if (!value.isEmpty())
            p.guide.insert(QLatin1String(column), value);
    }
    const QString photo = speaker.value("speaker_photo").toString();
    // A dash stands for no photo; any other text, even an empty one, is kept.
    if (photo != QLatin1String("-"))
        p.guide.insert("speaker_photo", photo);
    const QString bio = speaker.value("speaker_bio").toString();
    p.hasBiography = !bio.isEmpty();
    p.biography = p.hasBiography ? exportedText(bio) : QString();
    return p;
}

// A digest of the programme: the file's version, the same for the same programme.
QString versionOf(const Programme& programme) {
    // Hashes the compact JSON of the sessions and then the speakers, so changing a value or the
    // order of records gives another version. The first 12 hex digits are kept.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QJsonDocument(programme.sessions).toJson(QJsonDocument::Compact));
    hash.addData(QJsonDocument(programme.speakers).toJson(QJsonDocument::Compact));
    return QString::fromLatin1(hash.result().toHex().left(12));
}

} // namespace

ScheduleFile exportSchedule(const Programme& programme) {
    const QTimeZone zone = venueZone();
    // Each speaker's person, made once for all their sessions.
    QHash<qint64, SchedulePerson> persons;
    // insert() replaces, so of two speakers with the same id the later one counts.
    for (const auto& v : programme.speakers)
        persons.insert(static_cast<qint64>(v.toObject().value("speaker_id").toDouble()),
                       personOf(v.toObject()));

    QList<Entry> entries;
    QSet<quint32> used;
    quint32 highest = 0;
    for (const auto& v : programme.sessions) {
        const QJsonObject s = v.toObject();
        const auto span = times::parseTimeText(s.value("time").toString());
        const auto id = static_cast<quint32>(keyNumber(s.value("sessionID")));
        // A key of 0 marks a break, and a time that cannot be parsed lasts 0 minutes. The day must
        // be one of dayNames(), since its index is used below without a check.
        entries.append({s, QDateTime::fromString(s.value("timestamp").toString(), times::kStampFormat),
                        span ? times::minutesOf(*span).value_or(0) : 0,
                        static_cast<int>(times::dayNames().indexOf(s.value("day").toString())), id, id == 0});
        used.insert(id);
        highest = std::max(highest, id);
    }
    // A break takes the next id no session has.
    quint32 next = highest;
    // A second pass, because an id is known to be free only after every session's id is in `used`.
    // With sessions 1, 2 and 7, two breaks get 8 and 9.
    for (Entry& e : entries) {
        if (!e.isBreak)
            continue;
        // After the largest 32-bit value the search goes on at 1, as 0 is the mark of a break; ids
        // already taken are passed over.
        do
            next = next == 0xFFFFFFFFu ? 1 : next + 1;
        while (used.contains(next));
        used.insert(next);
        e.eventId = next;
    }
    // In the order an import gives back.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::pair(a.start, a.eventId) < std::pair(b.start, b.eventId);
    });

    ScheduleFile file;
    file.version = versionOf(programme);
    // Filled by position, so the values must keep the order of the struct's fields.
    file.conference = {identity::kAcronym,
                       QStringLiteral("Quillon 2012"),
                       times::kFirstDay.toString(Qt::ISODate),
                       times::dateOfDay(times::kDays - 1).toString(Qt::ISODate),
                       QString::number(times::kDays),
                       QStringLiteral("00:15"),
                       QString::fromLatin1(kTimeZone)};
    for (int d = 0; d < times::kDays; ++d) {
        const QDate date = times::dateOfDay(d);
        // Each day is made up front, so one without sessions is still in the file. Its bounds run
        // from the end of one night to the end of the next, and the loop at the end narrows them
        // where there are events.
        file.days.append({{},
                          QString::number(d + 1),
                          date.toString(Qt::ISODate),
                          dateTimeText(QDateTime(date, times::kNightEnds), zone),
                          dateTimeText(QDateTime(date.addDays(1), times::kNightEnds), zone),
                          {}});
    }
    // Indexed by day; an invalid QDateTime means that no event was seen yet.
    QList<QDateTime> firstStart(times::kDays);
    QList<QDateTime> lastEnd(times::kDays);
    // Counts the breaks met so far for each pair of timestamp and room.
    QHash<QString, int> breaksAt;
    QList<QHash<QString, qsizetype>> roomsOfDay(times::kDays); // each room's place in its day
    for (qsizetype position = 0; position < entries.size(); ++position) {
        const Entry& entry = entries.at(position);
        const QJsonObject& s = entry.session;
        ScheduleDay& day = file.days[entry.dayIndex];
        // Through QVariant, so a room given as a number becomes text too.
        const QString roomName = s.value("room").toVariant().toString();
        const auto found = roomsOfDay[entry.dayIndex].constFind(roomName);
        // A room not seen on this day gets the index one past the last, which the next test takes
        // as the sign to add it. Rooms thus stand in the order of their first event.
        qsizetype roomIndex = found == roomsOfDay[entry.dayIndex].cend() ? day.rooms.size() : *found;
        if (roomIndex == day.rooms.size()) {
            roomsOfDay[entry.dayIndex].insert(roomName, roomIndex);
            day.rooms.append({roomName, {}});
        }
        // Taken after the append, which may move the rooms in memory.
        ScheduleRoom* room = &day.rooms[roomIndex];
        const QString timestamp = s.value("timestamp").toString();
        // Adding seconds carries the date along: 90 minutes from 23:00 end at 00:30 the next day.
        const QDateTime end = entry.start.addSecs(60LL * entry.minutes);
        if (!firstStart[entry.dayIndex].isValid() || entry.start < firstStart[entry.dayIndex])
            firstStart[entry.dayIndex] = entry.start;
        // The entries are sorted by start, not by end, so a long early session may end last and
        // each end has to be compared.
        if (!lastEnd[entry.dayIndex].isValid() || end > lastEnd[entry.dayIndex])
            lastEnd[entry.dayIndex] = end;

        ScheduleEvent e;
        e.id = QString::number(entry.eventId);
        // The counter is raised after use: the first break at a time and room gets 0, a second one
        // 1, which tells their guids apart. They follow the sorted order, so the same programme
        // gives the same guids.
        const QString derived =
            entry.isBreak ? identity::breakGuid(timestamp, roomName, breaksAt[timestamp + '\n' + roomName]++)
                          : identity::sessionGuid(entry.eventId);
        const QJsonValue guid = s.value("guid");
        // A guid from the source wins over the derived one, unless it is empty or not text.
        e.guid = guid.isString() && !guid.toString().isEmpty() ? guid.toString() : derived;
        e.date = dateTimeText(entry.start, zone);
        e.start = clock(entry.start.time().hour() * 60 + entry.start.time().minute());
        e.duration = clock(entry.minutes);
        e.room = roomName;
        e.title = s.value("title").toString();
        e.slug = identity::slugOf(entry.eventId, e.title);
        e.track = s.value("trackName").toString();
        e.type = entry.isBreak ? QStringLiteral("break") : QStringLiteral("lecture");
        e.language = QStringLiteral("en");
        const ExportedTexts texts = exportedDetails(s.value("details").toString());
        e.abstract = texts.abstract;
        e.description = texts.description;
        // A dash or an empty text means there is no page, and then neither the url nor a link is
        // set.
        const QString externalURL = s.value("externalURL").toString();
        if (externalURL != QLatin1String("-") && !externalURL.isEmpty()) {
            e.url = externalURL;
            e.links.append({externalURL, QStringLiteral("Session page")});
        }
        // Blanks around an id are allowed. Each id must be a speaker of the programme, since
        // value() gives an empty person for an unknown one.
        for (const QString& id : s.value("speakerID").toString().split(',', Qt::SkipEmptyParts))
            e.persons.append(persons.value(id.trimmed().toLongLong()));
        // This check and the next two record only what differs from the value an import fills in.
        // A hasChild that is not text reads as empty here, so it differs and is kept.
        if (s.value("hasChild").toString() != QLatin1String(entry.isBreak ? "FALSE" : "TRUE"))
            e.guide.insert("hasChild", s.value("hasChild"));
        // position counts from 0 over the whole programme, so the first entry is expected to have
        // displayOrder 1.
        if (s.value("displayOrder").toDouble() != static_cast<double>(position + 1))
            e.guide.insert("displayOrder", s.value("displayOrder"));
        if (s.value("endPos").toDouble() != 500)
            e.guide.insert("endPos", s.value("endPos"));
        room->events.append(std::move(e));
    }
    for (int d = 0; d < times::kDays; ++d) {
        if (firstStart[d].isValid()) {
            file.days[d].start = dateTimeText(firstStart[d], zone);
            file.days[d].end = dateTimeText(lastEnd[d], zone);
        }
    }
    return file;
}

QStringList exportLosses(const ScheduleFile& file, const Programme& programme, bool json) {
    QSet<QString> named;
    int speakersLosing = 0;
    int sessionsLosing = 0;
    for (const ScheduleDay& day : file.days) {
        for (const ScheduleRoom& room : day.rooms) {
            for (const ScheduleEvent& e : room.events) {
                sessionsLosing += e.guide.isEmpty() ? 0 : 1;
                for (const SchedulePerson& p : e.persons) {
                    // A person is repeated in each of their events, so the id is checked before it
                    // is added: a speaker with three sessions counts once.
                    if (!named.contains(p.id) && (!p.guide.isEmpty() || p.hasBiography))
                        ++speakersLosing;
                    named.insert(p.id);
                }
            }
        }
    }
    QStringList losses;
    int unnamed = 0;
    // Compares ids in the text form personOf() writes; a different form would count speakers as
    // unnamed.
    for (const auto& v : programme.speakers) {
        if (!named.contains(
                QString::number(static_cast<qint64>(v.toObject().value("speaker_id").toDouble()))))
            ++unnamed;
    }
    if (unnamed > 0)
        losses << QStringLiteral(
                      "%1 speakers are in no session, and a schedule file names only the persons of "
                      "its events")
                      .arg(unnamed);
    // The JSON form keeps the guides and biographies, so the speakers in no session are its one
    // loss reported here.
    if (json)
        return losses;
    if (speakersLosing > 0)
        losses << QStringLiteral(
                      "schedule.xml has no place for a speaker's company, title, photo or biography, "
                      "nor for a name split otherwise than at its last blank: %1 speakers lose theirs (the "
                      "JSON twin, --json, keeps them)")
                      .arg(speakersLosing);
    if (sessionsLosing > 0)
        losses << QStringLiteral(
                      "schedule.xml has no place for a session's hasChild, displayOrder or endPos "
                      "other than an import gives (TRUE, or FALSE for a break; the order by time; 500): "
                      "%1 sessions lose theirs (the JSON twin, --json, keeps them)")
                      .arg(sessionsLosing);
    return losses;
}
