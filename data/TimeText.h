#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// How the programme writes a session's time ("9:00 AM to 10:15 AM"), which the app reads to know
// when a session runs and the organisers' tool checks, imports and exports. A conference day
// runs on into the night after it: a session may begin or end in the small hours of the next
// date (until `kNightEnds`) and still belong to the evening before.
namespace programme_times {

// Sunday 15 April 2012, the first of the four days.
inline const QDate kFirstDay{2012, 4, 15};
inline const QTime kNightEnds{6, 0};
// A session lasts at most this long.
constexpr int kLongestSessionMinutes = 8 * 60;

// "9:00 AM" for the minute of the day (taken modulo a day).
QString clockText(int minuteOfDay);

// The parts of a time text: where it starts and ends on the clock, minutes of the day.
struct ClockSpan {
    int start;
    int end;
};
std::optional<ClockSpan> parseTimeText(const QString& time);

// How long a time text lasts: the end is on the same date, or, when it lies earlier on the
// clock and the session would not last longer than a session may, on the next one. Nothing
// when it ends before (or as) it starts.
std::optional<int> minutesOf(const ClockSpan& span);

} // namespace programme_times
