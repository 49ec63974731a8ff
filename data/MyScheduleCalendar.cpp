/*
 * Builds the calendar as a tree of libical components and turns it into text at the end.
 * `myScheduleCalendar` makes the root, adds the calendar's own properties and the zone, then one
 * component per event, with an alarm inside where one is due. Event times are wall-clock times
 * that name their zone by its id, so the zone component must carry that same id. Adding a property
 * or component to a parent hands it over, so only the root needs an owner here.
 */
#include "MyScheduleCalendar.h"

#include "CalendarZone.h"
#include "ReminderSchedule.h"
#include "TimeText.h"

#include <libical/ical.h>
#include <memory>

namespace {

// Frees the root and everything added beneath it. The helpers below return raw pointers because
// their results are added to a parent straight away.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// A text as a calendar may hold it: one kind of line break, no other control characters.
QByteArray calendarText(QString text) {
    // The pairs go first: replacing single carriage returns before them would turn each pair into
    // two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control && c != '\n' && c != '\t'; });
    return text.toUtf8();
}

// A wall-clock time of no zone, as libical holds one.
icaltimetype wallClock(const QDate& date, const QTime& time) {
    icaltimetype t = icaltime_null_time();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    t.hour = time.hour();
    t.minute = time.minute();
    t.second = time.second();
    t.is_date = 0;
    return t;
}

icalproperty* onZoneClock(icalproperty* property, const QTimeZone& zone) {
    icalproperty_add_parameter(property, icalparameter_new_tzid(zone.id().constData()));
    return property;
}

// The result does not say which zone it is in, which is why the property made from it goes through
// `onZoneClock`. In a zone two hours ahead of UTC, 07:00 UTC comes out as 09:00.
icaltimetype zoneTime(const QDateTime& moment, const QTimeZone& zone) {
    const QDateTime local = moment.toTimeZone(zone);
    return wallClock(local.date(), local.time());
}

icalcomponent* timeZoneComponent(const QTimeZone& zone) {
    icalcomponent* vtimezone = icalcomponent_new_vtimezone();
    icalcomponent_add_property(vtimezone, icalproperty_new_tzid(zone.id().constData()));
    for (const ZoneObservance& o : zoneObservances(zone, programme_times::kFirstDay.year())) {
        icalcomponent* part = o.daylight ? icalcomponent_new_xdaylight() : icalcomponent_new_xstandard();
        // The onset carries no zone parameter, since the zone is only being defined here.
        icalcomponent_add_property(part, icalproperty_new_dtstart(wallClock(o.onset.date(), o.onset.time())));
        icalcomponent_add_property(part, icalproperty_new_tzoffsetfrom(o.offsetFromSeconds));
        icalcomponent_add_property(part, icalproperty_new_tzoffsetto(o.offsetToSeconds));
        if (!o.name.isEmpty())
            icalcomponent_add_property(part, icalproperty_new_tzname(o.name.toUtf8().constData()));
        if (!o.rule.isEmpty())
            icalcomponent_add_property(
                part, icalproperty_new_rrule(icalrecurrencetype_from_string(o.rule.toUtf8().constData())));
        icalcomponent_add_component(vtimezone, part);
    }
    return vtimezone;
}

icalcomponent* alarm(const CalendarEvent& event, int leadMinutes) {
    icalcomponent* valarm = icalcomponent_new_valarm();
    icalcomponent_add_property(valarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icalcomponent_add_property(valarm, icalproperty_new_description(calendarText(event.title).constData()));
    // A trigger holds either a moment or a duration; starting from 0 leaves the moment unset, so
    // the duration counts. It is taken from the event's start, and negative means before it: a
    // lead of 15 minutes gives -900 seconds.
    icaltriggertype trigger = icaltriggertype_from_int(0);
    trigger.duration = icaldurationtype_from_int(-60 * leadMinutes);
    icalcomponent_add_property(valarm, icalproperty_new_trigger(trigger));
    return valarm;
}

icalcomponent* eventComponent(const CalendarEvent& event, const QTimeZone& zone, int leadMinutes,
                              const icaltimetype& stamp) {
    icalcomponent* vevent = icalcomponent_new_vevent();
    icalcomponent_add_property(vevent,
                               icalproperty_new_uid(calendarEventUid(event.sessionID).toUtf8().constData()));
    icalcomponent_add_property(vevent, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(vevent,
                               onZoneClock(icalproperty_new_dtstart(zoneTime(event.start, zone)), zone));
    icalcomponent_add_property(vevent, onZoneClock(icalproperty_new_dtend(zoneTime(event.end, zone)), zone));
    icalcomponent_add_property(vevent, icalproperty_new_summary(calendarText(event.title).constData()));
    if (!event.room.isEmpty())
        icalcomponent_add_property(vevent, icalproperty_new_location(calendarText(event.room).constData()));
    if (!event.description.isEmpty())
        icalcomponent_add_property(vevent,
                                   icalproperty_new_description(calendarText(event.description).constData()));
    // A cancelled event is still written with its UID, times and texts, so that an importing
    // calendar can match it to the one it holds.
    icalcomponent_add_property(
        vevent, icalproperty_new_status(event.cancelled ? ICAL_STATUS_CANCELLED : ICAL_STATUS_CONFIRMED));
    icalcomponent_add_property(vevent, icalproperty_new_sequence(event.sequence));
    if (!event.cancelled && leadMinutes != reminder_lead::kOff)
        icalcomponent_add_component(vevent, alarm(event, leadMinutes));
    return vevent;
}

} // namespace

// The lead time is not part of an event, so changing the reminders alone makes no difference here.
// Start and end compare as moments, whatever zone each is expressed in.
bool CalendarEvent::sameAs(const CalendarEvent& other) const {
    return sessionID == other.sessionID && title == other.title && room == other.room &&
           description == other.description && start == other.start && end == other.end &&
           cancelled == other.cancelled;
}

QString calendarEventUid(std::uint32_t sessionID) {
    return QStringLiteral("session-%1@quillon2012.invalid").arg(sessionID);
}

QByteArray myScheduleCalendar(const QList<CalendarEvent>& events, const QTimeZone& zone, int leadMinutes,
                              const QDateTime& stamp) {
    const Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(),
                               icalproperty_new_prodid("-//Quillon 2012//Conference Guide//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    // An extension property, which many calendar programs show as the calendar's name. The
    // constructor takes the value; the property's own name is set separately.
    icalproperty* name = icalproperty_new_x("Quillon 2012: my schedule");
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), name);
    icalcomponent_add_component(calendar.get(), timeZoneComponent(zone));
    // Converted once and shared by all the events. The UTC zone makes libical write it with a
    // closing Z, the form DTSTAMP requires.
    const icaltimetype utcStamp = icaltime_from_timet_with_zone(static_cast<time_t>(stamp.toSecsSinceEpoch()),
                                                                0, icaltimezone_get_utc_timezone());
    for (const CalendarEvent& event : events)
        icalcomponent_add_component(calendar.get(), eventComponent(event, zone, leadMinutes, utcStamp));
    // The `_r` form returns a buffer that belongs to the caller. The byte array takes its own
    // copy, so the buffer can go back to libical right after.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray out(text);
    icalmemory_free_buffer(text);
    return out;
}
