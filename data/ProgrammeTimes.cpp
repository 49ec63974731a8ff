/*
 * Turns the programme's written days and times into numbers and moments, and back into text.
 * Parsing takes two steps: a regular expression fixes the form, then the numbers are checked and
 * become minutes of the day. `sessionSpan` joins these parts, from day name to date and from time
 * text to start and length, into two moments in the given zone. Text that does not fit gives an
 * empty optional.
 */
#include "ProgrammeTimes.h"

#include <QRegularExpression>

namespace programme_times {

namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr int kUsualSessionMinutes = 60;

std::optional<int> minuteOfDay(const QString& hour, const QString& minute, const QString& half) {
    const int h = hour.toInt();
    const int m = minute.toInt();
    if (h < 1 || h > 12 || m > 59)
        return std::nullopt;
    // `h % 12` turns 12 into 0 before the half is added, so 12:00 AM is minute 0 and 12:00 PM is
    // 720; 2:15 PM gives (2 + 12) * 60 + 15 = 855.
    return (h % 12 + (half == QLatin1String("PM") ? 12 : 0)) * 60 + m;
}

std::optional<int> clockOfStartAlone(const QString& time) {
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,2}):(\d{2}) (AM|PM)$)"));
    const QRegularExpressionMatch m = form.match(time);
    return m.hasMatch() ? minuteOfDay(m.captured(1), m.captured(2), m.captured(3)) : std::nullopt;
}

} // namespace

const QStringList& dayNames() {
    static const QStringList names = {"Sunday", "Monday", "Tuesday", "Wednesday"};
    return names;
}

QDate dateOfDay(int dayIndex) {
    return kFirstDay.addDays(dayIndex);
}

QString clockText(int minuteOfDay) {
    // C++ keeps the sign in `%`, so a day is added and taken off again: -30 becomes 1410 (11:30
    // PM). An end past midnight, such as 1470, becomes 30 (12:30 AM).
    const int minute = ((minuteOfDay % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    const int hour = minute / 60;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour12)
        .arg(minute % 60, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString timeText(int startMinute, int minutes) {
    return clockText(startMinute) + QStringLiteral(" to ") + clockText(startMinute + minutes);
}

std::optional<ClockSpan> parseTimeText(const QString& time) {
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{1,2}):(\d{2}) (AM|PM) to (\d{1,2}):(\d{2}) (AM|PM)$)"));
    const QRegularExpressionMatch m = form.match(time);
    if (!m.hasMatch())
        return std::nullopt;
    const auto start = minuteOfDay(m.captured(1), m.captured(2), m.captured(3));
    const auto end = minuteOfDay(m.captured(4), m.captured(5), m.captured(6));
    if (!start || !end)
        return std::nullopt;
    return ClockSpan{*start, *end};
}

std::optional<int> minutesOf(const ClockSpan& span) {
    if (span.end > span.start)
        return span.end - span.start;
    // 11:00 PM to 1:00 AM is 60 + 1440 - 1380 = 120 minutes. 3:00 PM to 2:00 PM would be 1380,
    // over the limit of 480, and equal times come to 1440, so both give nothing.
    const int overnight = span.end + kMinutesPerDay - span.start;
    if (overnight <= kLongestSessionMinutes)
        return overnight;
    return std::nullopt;
}

std::optional<int> parseClockMinutes(const QString& text) {
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,2}):(\d{2})(?::(\d{2}))?$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch() || m.captured(2).toInt() > 59 || (m.hasCaptured(3) && m.captured(3).toInt() > 59))
        return std::nullopt;
    // The hour is bounded only by its two digits, so the result can pass a day: 30:00 gives 1800.
    return m.captured(1).toInt() * 60 + m.captured(2).toInt();
}

std::optional<SessionSpan> sessionSpan(const QString& dayName, const QString& time, const QTimeZone& zone) {
    const qsizetype day = dayNames().indexOf(dayName);
    if (day < 0)
        return std::nullopt;
    int start = 0;
    int minutes = kUsualSessionMinutes;
    if (const std::optional<ClockSpan> span = parseTimeText(time)) {
        const std::optional<int> length = minutesOf(*span);
        if (!length)
            return std::nullopt;
        start = span->start;
        minutes = *length;
    } else if (const std::optional<int> alone = clockOfStartAlone(time)) {
        start = *alone;
    } else {
        return std::nullopt;
    }
    const QTime clock(start / 60, start % 60);
    // 1:30 AM on "Sunday" falls on Monday 16 April; 6:00 AM itself is not before `kNightEnds` and
    // stays on Sunday.
    const QDate date = dateOfDay(static_cast<int>(day)).addDays(clock < kNightEnds ? 1 : 0);
    const QDateTime begins(date, clock, zone);
    return SessionSpan{begins, begins.addSecs(qint64{minutes} * 60)};
}

} // namespace programme_times
