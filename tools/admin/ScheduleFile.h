#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <array>

// A schedule file of a conference system (frab's schedule.xml, or its JSON twin), as its texts
// stand: what the readers take from a file and the writers write. Each reader gives every part
// its place in the file ("schedule.xml line 120", "schedule.json days[0].rooms.Foyer[2]"), for
// the lines that tell what is wrong with it.

struct SchedulePerson {
    QString place;
    QString id;   // a positive whole number, or empty
    QString code; // pretalx's, where there is no id
    QString name;
    bool hasBiography = false;
    QString biography;
    // The guide's own speaker columns that a JSON export carries beside the format's fields
    // (speaker_firstname, speaker_lastname, speaker_company, speaker_title, speaker_photo).
    QJsonObject guide;
};

struct ScheduleLink {
    QString url;
    QString title;
};

struct ScheduleEvent {
    QString place;
    QString id;
    QString guid;
    QString date; // a date-time with its offset
    QString start;
    QString duration;
    QString room;
    QString slug;
    QString title;
    QString subtitle;
    QString track;
    QString type;
    QString language;
    QString abstract;
    QString description;
    QString url;
    QList<SchedulePerson> persons;
    QList<ScheduleLink> links;
    // The guide's own session columns that a JSON export carries beside the format's fields
    // (hasChild, displayOrder, endPos).
    QJsonObject guide;
};

struct ScheduleRoom {
    QString name;
    QList<ScheduleEvent> events;
};

struct ScheduleDay {
    QString place;
    QString index;
    QString date;
    QString start; // date-times with offset
    QString end;
    QList<ScheduleRoom> rooms;
};

struct ScheduleConference {
    QString acronym;
    QString title;
    QString start; // dates
    QString end;
    QString days;
    QString timeslotDuration;
    QString timeZoneName;
};

struct ScheduleFile {
    QString version;
    ScheduleConference conference;
    QList<ScheduleDay> days;
};

// A text of the format by the name of its element, in the format's order.
template <typename Part> struct TextField {
    const char* name;
    QString Part::*text;
};

inline constexpr std::array<TextField<ScheduleConference>, 7> kConferenceFields = {{
    {"acronym", &ScheduleConference::acronym},
    {"title", &ScheduleConference::title},
    {"start", &ScheduleConference::start},
    {"end", &ScheduleConference::end},
    {"days", &ScheduleConference::days},
    {"timeslot_duration", &ScheduleConference::timeslotDuration},
    {"time_zone_name", &ScheduleConference::timeZoneName},
}};

inline constexpr std::array<TextField<ScheduleEvent>, 12> kEventFields = {{
    {"date", &ScheduleEvent::date},
    {"start", &ScheduleEvent::start},
    {"duration", &ScheduleEvent::duration},
    {"room", &ScheduleEvent::room},
    {"slug", &ScheduleEvent::slug},
    {"title", &ScheduleEvent::title},
    {"subtitle", &ScheduleEvent::subtitle},
    {"track", &ScheduleEvent::track},
    {"type", &ScheduleEvent::type},
    {"language", &ScheduleEvent::language},
    {"abstract", &ScheduleEvent::abstract},
    {"description", &ScheduleEvent::description},
}};
