// The record of the last schedule export as the next export reads it from storage, whatever it
// holds: refused whole, or read with what is not whole left out; and what is exported from it
// (every event it holds as cancelled, beside a starred session) is a calendar that libical reads
// back with every event, folded within 75 octets a line.

#include "FuzzInput.h"
#include "ScheduleExportRecord.h"

#include <QCoreApplication>
#include <libical/ical.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Left for the exit to take: the devices and fonts the run made are let go after it.
    static auto* app = new QCoreApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::Outcome<ReadExportRecord> read = readExportRecord(fuzz::bytesOf(data, size));
    if (!read) {
        if (read.problem().isEmpty() || read.problem().contains('\n'))
            qFatal("a record refused without one line that says why");
        return 0;
    }
    const QTimeZone berlin("Europe/Berlin");
    const CalendarEvent starred{1,
                                "Sync",
                                "Room 204",
                                "Ines Mora",
                                QDateTime(QDate(2012, 4, 16), QTime(14, 15), berlin),
                                QDateTime(QDate(2012, 4, 16), QTime(15, 15), berlin),
                                false,
                                0};
    const QList<CalendarEvent> events = eventsToExport({starred}, read->events);
    for (const CalendarEvent& e : events) {
        if (e.sessionID != 1 && !e.cancelled)
            qFatal("an event exported before and not starred now is not cancelled");
    }
    const QByteArray text =
        myScheduleCalendar(events, berlin, 10, QDateTime(QDate(2012, 4, 14), QTime(18, 0)));
    for (const QByteArray& line : text.split('\n')) {
        if (line.size() > 76)
            qFatal("a line of the calendar is not folded: %s", line.constData());
    }
    icalcomponent* calendar = icalparser_parse_string(text.constData());
    if (!calendar)
        qFatal("libical does not read the calendar back");
    int held = 0;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
        ++held;
    icalcomponent_free(calendar);
    if (held != events.size())
        qFatal("the calendar holds %d events of %d", held, static_cast<int>(events.size()));
    return 0;
}
