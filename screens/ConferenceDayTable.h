#pragma once

#include <QString>

// The four conference days: index 0 (Sunday) to 3 (Wednesday), with the day name the records
// carry, the long label of the day headers and the short label of the day-and-time lines.
struct ConferenceDay {
    const char* recordDay;
    const char* longLabel;
    const char* shortLabel;
};

// The highest day index, Wednesday's; the day arrows wrap around from it to Sunday and back.
constexpr int kLastDay = 3;

const ConferenceDay& conferenceDay(int index);
// The short label of a record's day name, compared exactly; empty for any other text.
QString shortDayLabel(const QString& recordDay);
