// The JSON twin of schedule.xml: {"schedule": {"conference": {..., "days": [...]}}}, each day's
// "rooms" an object from the room's name to its events. Keys the guide does not read are passed
// over; the guide's own columns that an export carries beside the format's are kept.

#include "NumberText.h"
#include "ScheduleReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace {

using Read = platform::Outcome<ScheduleFile>;

// Holds one problem for the whole document. Reading does not stop on the spot when something is
// refused: the methods return empty values, the loops over days, rooms and events see m_problem
// set and end, and read() turns it into nothing. An instance keeps its problem, so each document
// needs a new one.
class JsonReader {
public:
    explicit JsonReader(const QString& label)
        : m_label(label) {}

    // The file, or nothing and the first problem found, with its place. The document's parts are
    // taken out of it as they are read, and each day let go once read, so that the document and
    // the file are not held whole at once (the root must be the document's only holder).
    std::optional<ScheduleFile> read(QJsonObject root) {
        QJsonObject schedule = object(root, "schedule", m_label);
        // Qt's JSON containers are implicitly shared: while a second holder lives, the next take()
        // or assignment copies the container instead of emptying it. So each outer object is
        // dropped as soon as the part needed from it is out.
        root = {};
        ScheduleFile file;
        file.version = text(schedule, "version", m_label);
        QJsonObject c = object(schedule, "conference", m_label);
        schedule = {};
        const QString at = m_label + QStringLiteral(" conference");
        // The values go in by position, so the order here must stay that of the fields of
        // ScheduleConference. A braced list is evaluated from left to right, so of two bad fields
        // the one further left is reported.
        file.conference = {text(c, "acronym", at),       text(c, "title", at),
                           text(c, "start", at),         text(c, "end", at),
                           text(c, "daysCount", at),     text(c, "timeslot_duration", at),
                           text(c, "time_zone_name", at)};
        QJsonArray days = array(c, "days", at);
        c = {};
        // A "days" that is missing or no list has already been refused by array(), which then
        // gives an empty list; this message is left for a list that is there but empty.
        if (m_problem.isEmpty() && days.isEmpty())
            m_problem = QStringLiteral("%1: not a schedule file: it has no days").arg(m_label);
        for (qsizetype d = 0; d < days.size() && m_problem.isEmpty(); ++d) {
            // The index counts from 0: the second day of a file labelled a.json has the place
            // "a.json days[1]".
            file.days.append(day(days.at(d), QStringLiteral("%1 days[%2]").arg(m_label).arg(d)));
            // Overwriting the entry with null frees the day's tree but keeps the list's length, so
            // d still points at the right day in the next round. Removing the entry would shift
            // the rest.
            days[d] = QJsonValue();
        }
        // Days read before the problem are thrown away with the file; a caller gets a whole
        // schedule or none.
        if (!m_problem.isEmpty())
            return std::nullopt;
        return file;
    }

    const QString& problem() const { return m_problem; }

private:
    // Keeps the first problem; what is read after it is not used.
    void refuse(const QString& place, const QString& what) {
        if (m_problem.isEmpty())
            m_problem = QStringLiteral("%1: %2").arg(place, what);
    }

    // Takes the object out of `in`.
    QJsonObject object(QJsonObject& in, const char* key, const QString& place) {
        const QJsonValue v = in.take(QLatin1String(key));
        if (!v.isObject())
            refuse(place, QStringLiteral("not a schedule file: \"%1\" is missing or not an object")
                              .arg(QLatin1String(key)));
        // For a value that is no object this is an empty one, so the caller can go on without a
        // test of its own; the problem is already kept.
        return v.toObject();
    }

    // Takes the list out of `in`.
    QJsonArray array(QJsonObject& in, const char* key, const QString& place) {
        const QJsonValue v = in.take(QLatin1String(key));
        if (!v.isArray())
            refuse(place, QStringLiteral("\"%1\" is missing or not a list").arg(QLatin1String(key)));
        return v.toArray();
    }

    // A text of the file: a number is its decimal text, null or a missing key the empty text.
    QString text(const QJsonObject& in, const char* key, const QString& place, bool needed = false) {
        const QJsonValue v = in.value(QLatin1String(key));
        // Only a missing key or null counts as absent. A needed field that holds the empty string
        // passes and stays empty.
        if (needed && (v.isUndefined() || v.isNull()))
            refuse(place, QStringLiteral("it has no \"%1\"").arg(QLatin1String(key)));
        if (v.isString())
            return v.toString();
        if (v.isDouble())
            return numberToText(v.toDouble());
        // What is left here is a boolean, a list or an object, none of which has a text to take.
        if (!v.isUndefined() && !v.isNull())
            refuse(place, QStringLiteral("its \"%1\" is not a text").arg(QLatin1String(key)));
        return {};
    }

    // Copies the named keys with their JSON values as they are, null included, and does not check
    // their types. Keys that are absent stay absent, so the writer can put back just what was
    // there.
    static QJsonObject guideColumns(const QJsonObject& in, std::initializer_list<const char*> keys) {
        QJsonObject guide;
        for (const char* key : keys) {
            if (in.contains(QLatin1String(key)))
                guide.insert(QLatin1String(key), in.value(QLatin1String(key)));
        }
        return guide;
    }

    ScheduleDay day(const QJsonValue& value, const QString& place) {
        if (!value.isObject()) {
            refuse(place, QStringLiteral("a day that is not an object"));
            return {};
        }
        const QJsonObject d = value.toObject();
        ScheduleDay day{place,
                        text(d, "index", place),
                        text(d, "date", place),
                        text(d, "day_start", place),
                        text(d, "day_end", place),
                        {}};
        const QJsonValue rooms = d.value(QLatin1String("rooms"));
        // A day without "rooms", or with null there, is a day with no rooms; a value of another
        // type is a problem.
        if (!rooms.isObject() && !rooms.isUndefined() && !rooms.isNull())
            refuse(place, QStringLiteral("its \"rooms\" is not an object"));
        const QJsonObject byName = rooms.toObject();
        // QJsonObject keeps its keys sorted, so the rooms come in the order of their names, not in
        // that of the file.
        for (auto it = byName.begin(); it != byName.end() && m_problem.isEmpty(); ++it) {
            const QString roomPlace = QStringLiteral("%1.rooms[\"%2\"]").arg(place, it.key());
            // After this refusal toArray() gives an empty list, so no event is read and the loop
            // over the rooms ends at its next test.
            if (!it.value().isArray())
                refuse(roomPlace, QStringLiteral("a room whose events are not a list"));
            ScheduleRoom room{it.key(), {}};
            const QJsonArray events = it.value().toArray();
            for (qsizetype e = 0; e < events.size() && m_problem.isEmpty(); ++e)
                room.events.append(event(events.at(e), QStringLiteral("%1[%2]").arg(roomPlace).arg(e)));
            day.rooms.append(std::move(room));
        }
        return day;
    }

    ScheduleEvent event(const QJsonValue& value, const QString& place) {
        if (!value.isObject()) {
            refuse(place, QStringLiteral("an event that is not an object"));
            return {};
        }
        const QJsonObject o = value.toObject();
        ScheduleEvent e;
        e.place = place;
        // Read before the other fields, with the bare place, because the id becomes part of the
        // place the later messages name: a missing title is reported at, say, a.json
        // days[0].rooms["Main"][2] (event 41).
        e.id = text(o, "id", place, true);
        const QString at = QStringLiteral("%1 (event %2)").arg(place, e.id);
        e.guid = text(o, "guid", at);
        e.date = text(o, "date", at, true);
        e.start = text(o, "start", at, true);
        e.duration = text(o, "duration", at, true);
        // The event's own "room" is what is kept here; it is not compared with the key of the room
        // that lists the event.
        e.room = text(o, "room", at, true);
        e.slug = text(o, "slug", at);
        e.title = text(o, "title", at, true);
        e.subtitle = text(o, "subtitle", at);
        e.track = text(o, "track", at);
        e.type = text(o, "type", at);
        e.language = text(o, "language", at);
        e.abstract = text(o, "abstract", at);
        e.description = text(o, "description", at);
        e.url = text(o, "url", at);
        e.guide = guideColumns(o, {"hasChild", "displayOrder", "endPos"});
        // A missing "persons" gives an empty list, so an event may have no persons.
        const QJsonArray persons = o.value(QLatin1String("persons")).toArray();
        for (qsizetype p = 0; p < persons.size(); ++p)
            e.persons.append(person(persons.at(p), QStringLiteral("%1.persons[%2]").arg(place).arg(p)));
        for (const auto& link : o.value(QLatin1String("links")).toArray()) {
            // A link may be a bare string, which becomes the url with an empty title, or an object
            // with both. Entries of other types are passed over.
            if (link.isString())
                e.links.append({link.toString(), {}});
            else if (link.isObject())
                e.links.append({text(link.toObject(), "url", at), text(link.toObject(), "title", at)});
        }
        return e;
    }

    SchedulePerson person(const QJsonValue& value, const QString& place) {
        if (!value.isObject()) {
            refuse(place, QStringLiteral("a person that is not an object"));
            return {};
        }
        const QJsonObject o = value.toObject();
        SchedulePerson p;
        p.place = place;
        p.id = text(o, "id", place);
        p.code = text(o, "code", place);
        p.name = text(o, "public_name", place);
        // "name" is used when "public_name" is missing, empty or only blanks.
        if (p.name.trimmed().isEmpty())
            p.name = text(o, "name", place);
        // Tells a biography that is empty or null from one that is not there, which the text alone
        // cannot; the JSON writer leaves the key out in the latter case.
        p.hasBiography = o.contains(QLatin1String("biography"));
        p.biography = text(o, "biography", place);
        p.guide = guideColumns(o, {"speaker_firstname", "speaker_lastname", "speaker_company",
                                   "speaker_title", "speaker_photo"});
        return p;
    }

    QString m_label;
    QString m_problem;
};

// Line and column of a place in the bytes, for a document that does not parse.
QString lineAndColumn(const QByteArray& bytes, qsizetype offset) {
    const QByteArray before = bytes.left(offset);
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    return QStringLiteral("line %1 column %2").arg(before.count('\n') + 1).arg(offset - lineStart + 1);
}

} // namespace

platform::Outcome<ScheduleFile> readScheduleJson(QByteArray bytes, const QString& label) {
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return Read::failure(QStringLiteral("%1 %2: not well-formed JSON: %3")
                                 .arg(label, lineAndColumn(bytes, error.offset), error.errorString()));
    // Not earlier: the failure above still needs the bytes to work out the line.
    bytes = {}; // the document holds what is needed
    if (!document.isObject())
        return Read::failure(QStringLiteral("%1: not a schedule file: not a JSON object").arg(label));
    QJsonObject root = document.object();
    // Together with the move below, this leaves the reader as the only holder of the root, as
    // read() asks.
    document = {};
    JsonReader reader(label);
    std::optional<ScheduleFile> file = reader.read(std::move(root));
    if (!file)
        return Read::failure(reader.problem());
    return std::move(*file);
}
