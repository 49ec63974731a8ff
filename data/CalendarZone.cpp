#include "CalendarZone.h"

#include <optional>

namespace {

const char* const kWeekdays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// Where the onset's date stands among the same weekdays of its month: the n-th from the start,
// and whether it is the last.
struct Place {
    int nth;
    bool last;
};

Place placeOf(const QDate& date) {
    return {(date.day() - 1) / 7 + 1, date.day() + 7 > date.daysInMonth()};
}

// The yearly rule that gives both onsets, when one does: the same month, weekday and time of day,
// and the same place among the month's weekdays (counted from its end, when both are the last).
std::optional<QString> yearlyRule(const ZoneObservance& first, const ZoneObservance& second) {
    const QDate a = first.onset.date();
    const QDate b = second.onset.date();
    if (first.daylight != second.daylight || first.offsetFromSeconds != second.offsetFromSeconds ||
        first.offsetToSeconds != second.offsetToSeconds || a.month() != b.month() ||
        a.dayOfWeek() != b.dayOfWeek() || first.onset.time() != second.onset.time() ||
        a.year() + 1 != b.year())
        return std::nullopt;
    const Place pa = placeOf(a);
    const Place pb = placeOf(b);
    int ordinal = 0;
    if (pa.last && pb.last)
        ordinal = -1;
    else if (pa.nth == pb.nth)
        ordinal = pa.nth;
    else
        return std::nullopt;
    return QStringLiteral("FREQ=YEARLY;BYMONTH=%1;BYDAY=%2%3")
        .arg(a.month())
        .arg(ordinal)
        .arg(QLatin1String(kWeekdays[a.dayOfWeek() - 1]));
}

QList<ZoneObservance> onsets(const QTimeZone& zone, const QDateTime& from, const QDateTime& to) {
    QList<ZoneObservance> out;
    int before = zone.offsetFromUtc(from.addSecs(-1));
    for (const QTimeZone::OffsetData& change : zone.transitions(from, to)) {
        const QDateTime wall = change.atUtc.addSecs(before);
        out.append({change.daylightTimeOffset != 0,
                    QDateTime(wall.date(), wall.time(), Qt::UTC),
                    before,
                    change.offsetFromUtc,
                    change.abbreviation,
                    {}});
        before = change.offsetFromUtc;
    }
    return out;
}

} // namespace

QList<ZoneObservance> zoneObservances(const QTimeZone& zone, int year) {
    const QDateTime from(QDate(year - 1, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
    QList<ZoneObservance> all = onsets(zone, from, to);
    if (all.isEmpty()) {
        const QDateTime middle(QDate(year, 7, 1), QTime(12, 0), Qt::UTC);
        const int offset = zone.offsetFromUtc(middle);
        return {{false,
                 QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC),
                 offset,
                 offset,
                 zone.abbreviation(middle),
                 {}}};
    }
    // An onset of the year before that the year repeats becomes a rule; the repeat goes.
    QList<ZoneObservance> out;
    QList<bool> taken(all.size(), false);
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (taken.at(i))
            continue;
        ZoneObservance observance = all.at(i);
        for (qsizetype j = i + 1; j < all.size(); ++j) {
            if (taken.at(j))
                continue;
            if (const std::optional<QString> rule = yearlyRule(observance, all.at(j))) {
                observance.rule = *rule;
                taken[j] = true;
                break;
            }
        }
        out.append(observance);
    }
    return out;
}
