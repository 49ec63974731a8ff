/*
 * Turns a ScheduleFile into JSON text with the nesting that JsonReader reads: schedule,
 * conference, days, rooms by name, events. scheduleJson() opens the outer levels and calls
 * writeEvent() for each event, which calls writePerson() for its persons; all of them append
 * through one JsonWriter to one byte array. The calls must therefore come in document order, with
 * a key before each nested value and an end for each begin.
 */
#include "JsonWriter.h"
#include "ScheduleWriter.h"

#include <QJsonObject>

namespace {

QJsonValue number(const QString& text) {
    return text.toDouble();
}

// Adds the columns to the object that is open at the time, with the JSON types they were read
// with, so it must be called between beginObject() and endObject().
void writeGuide(JsonWriter& json, const QJsonObject& guide) {
    for (auto it = guide.begin(); it != guide.end(); ++it)
        json.field(it.key(), it.value());
}

void writePerson(JsonWriter& json, const SchedulePerson& p) {
    json.beginObject();
    json.field(u"id", number(p.id));
    json.field(u"public_name", p.name);
    // The key is written only if the source had it; an empty biography that was there is written
    // as an empty text.
    if (p.hasBiography)
        json.field(u"biography", p.biography);
    writeGuide(json, p.guide);
    json.endObject();
}

void writeEvent(JsonWriter& json, const ScheduleEvent& e) {
    json.beginObject();
    json.field(u"id", number(e.id));
    json.field(u"guid", e.guid);
    json.field(u"date", e.date);
    json.field(u"start", e.start);
    json.field(u"duration", e.duration);
    json.field(u"room", e.room);
    json.field(u"slug", e.slug);
    json.field(u"url", e.url);
    json.field(u"title", e.title);
    json.field(u"subtitle", e.subtitle);
    json.field(u"track", e.track);
    json.field(u"type", e.type);
    json.field(u"language", e.language);
    json.field(u"abstract", e.abstract);
    json.field(u"description", e.description);
    // Written even when the event has no persons, as an empty list; the links below likewise.
    json.key(u"persons");
    json.beginArray();
    for (const SchedulePerson& p : e.persons)
        writePerson(json, p);
    json.endArray();
    json.key(u"links");
    json.beginArray();
    for (const ScheduleLink& link : e.links) {
        // A link goes out as an object in each case, so one that was read from a bare string comes
        // back with its url and an empty title.
        json.beginObject();
        json.field(u"url", link.url);
        json.field(u"title", link.title);
        json.endObject();
    }
    json.endArray();
    writeGuide(json, e.guide);
    json.endObject();
}

} // namespace

QByteArray scheduleJson(const ScheduleFile& file) {
    QByteArray out;
    JsonWriter json(out);
    json.beginObject();
    json.key(u"schedule");
    json.beginObject();
    json.field(u"version", file.version);
    json.key(u"conference");
    json.beginObject();
    const ScheduleConference& c = file.conference;
    json.field(u"acronym", c.acronym);
    json.field(u"title", c.title);
    json.field(u"start", c.start);
    json.field(u"end", c.end);
    json.field(u"daysCount", number(c.days));
    json.field(u"timeslot_duration", c.timeslotDuration);
    json.field(u"time_zone_name", c.timeZoneName);
    json.key(u"days");
    json.beginArray();
    for (const ScheduleDay& day : file.days) {
        json.beginObject();
        json.field(u"index", number(day.index));
        json.field(u"date", day.date);
        json.field(u"day_start", day.start);
        json.field(u"day_end", day.end);
        json.key(u"rooms");
        json.beginObject();
        for (const ScheduleRoom& room : day.rooms) {
            // The room's name is the key itself, so the array of its events must follow at once.
            json.key(room.name);
            json.beginArray();
            for (const ScheduleEvent& e : room.events)
                writeEvent(json, e);
            json.endArray();
        }
        json.endObject();
        json.endObject();
    }
    json.endArray();
    json.endObject();
    json.endObject();
    json.endObject();
    return out;
}
