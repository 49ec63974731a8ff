#include "SessionTimes.h"

#include <QRegularExpression>

namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr int kNightEnds = 6 * 60;
constexpr int kLongestSessionMinutes = 8 * 60;
constexpr int kConferenceOffsetSeconds = 2 * 60 * 60;

std::optional<int> minuteOfDay(const QString& hour, const QString& minute, const QString& half) {
    const int h = hour.toInt();
    const int m = minute.toInt();
    if (h < 1 || h > 12 || m > 59)
        return std::nullopt;
    return (h % 12 + (half == QLatin1String("PM") ? 12 : 0)) * 60 + m;
}

qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

std::optional<SessionSpan> sessionSpan(const QString& time, int dayIndex) {
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{1,2}):(\d{2}) (AM|PM) to (\d{1,2}):(\d{2}) (AM|PM)$)"));
    const QRegularExpressionMatch m = form.match(time);
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<int> start = minuteOfDay(m.captured(1), m.captured(2), m.captured(3));
    const std::optional<int> end = minuteOfDay(m.captured(4), m.captured(5), m.captured(6));
    if (!start || !end)
        return std::nullopt;
    const int length = *end > *start ? *end - *start : *end + kMinutesPerDay - *start;
    if (length > kLongestSessionMinutes)
        return std::nullopt;
    const int begins = dayIndex * kMinutesPerDay + *start + (*start < kNightEnds ? kMinutesPerDay : 0);
    return SessionSpan{begins, begins + length};
}

QString clockTextOf(int minute) {
    const int ofDay = ((minute % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    const int hour = ofDay / 60;
    return QStringLiteral("%1:%2 %3")
        .arg(hour % 12 == 0 ? 12 : hour % 12)
        .arg(ofDay % 60, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QTimeZone conferenceZone(const QString& ianaName) {
    const QTimeZone zone(ianaName.toUtf8());
    return zone.isValid() ? zone : QTimeZone(kConferenceOffsetSeconds);
}

qint64 conferenceSeconds(const QDateTime& moment, const QTimeZone& zone) {
    const QDateTime local = moment.toTimeZone(zone);
    return kConferenceFirstDay.daysTo(local.date()) * kMinutesPerDay * 60 +
           local.time().msecsSinceStartOfDay() / 1000;
}

QDateTime conferenceMoment(qint64 seconds, const QTimeZone& zone) {
    const qint64 days = floorDiv(seconds, qint64{kMinutesPerDay} * 60);
    const auto ofDay = static_cast<int>(seconds - days * kMinutesPerDay * 60);
    return QDateTime(kConferenceFirstDay.addDays(days), QTime::fromMSecsSinceStartOfDay(ofDay * 1000), zone);
}

QDate conferenceDate(qint64 seconds) {
    return kConferenceFirstDay.addDays(floorDiv(seconds, qint64{kMinutesPerDay} * 60));
}

qint64 nextMinute(qint64 seconds) {
    return (floorDiv(seconds, 60) + 1) * 60;
}

qint64 nextMidnight(qint64 seconds) {
    const qint64 day = qint64{kMinutesPerDay} * 60;
    return (floorDiv(seconds, day) + 1) * day;
}
