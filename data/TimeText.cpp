/*
 * Parses a time text into minutes of the day, writes such minutes back as text and works out a
 * session's length. Parsing checks only form and clock ranges; the order of start and end is
 * judged in minutesOf.
 */
#include "TimeText.h"

#include <QRegularExpression>

namespace programme_times {

namespace {

constexpr int kMinutesPerDay = 24 * 60;

std::optional<int> minuteOfDay(const QString& hour, const QString& minute, const QString& half) {
    const int h = hour.toInt();
    const int m = minute.toInt();
    if (h < 1 || h > 12 || m > 59)
        return std::nullopt;
    // The remainder turns hour 12 into 0: 12:15 AM is 15 and 12:15 PM is 735.
    return (h % 12 + (half == QLatin1String("PM") ? 12 : 0)) * 60 + m;
}

} // namespace

QString clockText(int minuteOfDay) {
    // Adding a day handles negative input: -30 becomes 1410, "11:30 PM".
    const int minute = ((minuteOfDay % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    const int hour = minute / 60;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour12)
        .arg(minute % 60, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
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
    // 11:00 PM to 1:00 AM gives 60 + 1440 - 1380 = 120. Equal times give 1440, over the limit.
    const int overnight = span.end + kMinutesPerDay - span.start;
    if (overnight <= kLongestSessionMinutes)
        return overnight;
    return std::nullopt;
}

} // namespace programme_times
