/*
 * Places sessions and clock moments on one scale that starts at the first day's midnight.
 * sessionSpan gets minutes from a time text through the parser, and sessionMoments multiplies them
 * by 60 and passes them to conferenceMoment. conferenceSeconds goes the other way. Scale values
 * before the first day are negative, so days and minutes are split with floorDiv.
 */
#include "SessionTimes.h"

#include "TimeText.h"

namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr int kConferenceOffsetSeconds = 2 * 60 * 60;

// Plain division rounds towards zero, which would put second -1 on the first day; this gives day
// -1.
qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

std::optional<SessionSpan> sessionSpan(const QString& time, int dayIndex) {
    const std::optional<programme_times::ClockSpan> clock = programme_times::parseTimeText(time);
    if (!clock)
        return std::nullopt;
    const std::optional<int> length = programme_times::minutesOf(*clock);
    if (!length)
        return std::nullopt;
    const int night = programme_times::kNightEnds.msecsSinceStartOfDay() / 60000;
    // With day 1, "1:00 AM to 2:00 AM" starts at 1440 + 60 + 1440 = 2940, as 60 lies before the
    // night's end at 360.
    const int begins = dayIndex * kMinutesPerDay + clock->start + (clock->start < night ? kMinutesPerDay : 0);
    return SessionSpan{begins, begins + *length};
}

std::optional<SessionMoments> sessionMoments(const QString& time, int dayIndex, const QTimeZone& zone) {
    const std::optional<SessionSpan> span = sessionSpan(time, dayIndex);
    if (!span)
        return std::nullopt;
    return SessionMoments{conferenceMoment(qint64{span->start} * 60, zone),
                          conferenceMoment(qint64{span->end} * 60, zone)};
}

QTimeZone conferenceZone(const QString& ianaName) {
    // Only a name the system lists: the zone's file is read by its name.
    const QByteArray id = ianaName.toUtf8();
    if (QTimeZone::isTimeZoneIdAvailable(id)) {
        if (const QTimeZone zone(id); zone.isValid())
            return zone;
    }
    return QTimeZone(kConferenceOffsetSeconds);
}

qint64 conferenceSeconds(const QDateTime& moment, const QTimeZone& zone) {
    const QDateTime local = moment.toTimeZone(zone);
    // Built from the local date and clock, not from elapsed time; fractions of a second are
    // dropped.
    return programme_times::kFirstDay.daysTo(local.date()) * kMinutesPerDay * 60 +
           local.time().msecsSinceStartOfDay() / 1000;
}

QDateTime conferenceMoment(qint64 seconds, const QTimeZone& zone) {
    const qint64 days = floorDiv(seconds, qint64{kMinutesPerDay} * 60);
    // Flooring keeps this within 0 to 86399, so the milliseconds fit an int.
    const auto ofDay = static_cast<int>(seconds - days * kMinutesPerDay * 60);
    return QDateTime(programme_times::kFirstDay.addDays(days), QTime::fromMSecsSinceStartOfDay(ofDay * 1000),
                     zone);
}

QDate conferenceDate(qint64 seconds) {
    return programme_times::kFirstDay.addDays(floorDiv(seconds, qint64{kMinutesPerDay} * 60));
}

qint64 nextMinute(qint64 seconds) {
    // Strictly later: 59 gives 60, and 60 gives 120.
    return (floorDiv(seconds, 60) + 1) * 60;
}

qint64 nextMidnight(qint64 seconds) {
    const qint64 day = qint64{kMinutesPerDay} * 60;
    return (floorDiv(seconds, day) + 1) * day;
}
