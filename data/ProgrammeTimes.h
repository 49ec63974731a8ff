#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimeZone>
#include <optional>

// How a programme source writes its days and times, shared by the checks, the import and the
// export. A conference day runs on into the night after it: a session may begin or end in the
// small hours of the next date (until `kNightEnds`) and still belong to the evening before.
namespace programme_times {

// "Sunday" to "Wednesday", the days of Quillon 2012 from Sunday 15 April 2012.
const QStringList& dayNames();
QDate dateOfDay(int dayIndex);
inline const QDate kFirstDay{2012, 4, 15};
constexpr int kDays = 4;
inline const QTime kNightEnds{6, 0};
// A session lasts at most this long.
constexpr int kLongestSessionMinutes = 8 * 60;

// "2012-04-15 09:00:00": the time stamp the app sorts by.
inline const QString kStampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// "9:00 AM" for the minute of the day (taken modulo a day).
QString clockText(int minuteOfDay);
// "9:00 AM to 10:15 AM", as the rows show a session's time.
QString timeText(int startMinute, int minutes);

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

// "H:MM", "HH:MM", with or without seconds, as minutes (the seconds dropped).
std::optional<int> parseClockMinutes(const QString& text);

// When a session runs, as moments in the conference's time zone, from its day's name and its
// time text ("2:15 PM to 3:15 PM"; a text of its start alone, "2:15 PM", lasts the hour a
// session lasts unless told otherwise). A start in the small hours lies on the date after its
// day. Nothing for another day's name or a time that does not parse.
struct SessionSpan {
    QDateTime start;
    QDateTime end;
};
std::optional<SessionSpan> sessionSpan(const QString& dayName, const QString& time, const QTimeZone& zone);

} // namespace programme_times
