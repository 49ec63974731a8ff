/*
 * Holds the fixed day labels and looks them up by index or by the day name in a record.
 */
#include "ConferenceDayTable.h"

#include <algorithm>

namespace {
const ConferenceDay kDays[kLastDay + 1] = {
    {"Sunday", "Sunday, April 15", "Sun, April 15"},
    {"Monday", "Monday, April 16", "Mon, April 16"},
    {"Tuesday", "Tuesday, April 17", "Tues, April 17"},
    {"Wednesday", "Wednesday, April 18", "Weds, April 18"},
};
} // namespace

const ConferenceDay& conferenceDay(int index) {
    // Out-of-range indices take the nearest end: -1 gives Sunday, 7 gives Wednesday.
    return kDays[std::clamp(index, 0, kLastDay)];
}

QString shortDayLabel(const QString& recordDay) {
    for (const ConferenceDay& d : kDays) {
        if (recordDay == QLatin1String(d.recordDay))
            return QString::fromLatin1(d.shortLabel);
    }
    return {};
}
