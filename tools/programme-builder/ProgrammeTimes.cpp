/*
 * Converts between the day indexes and minute counts that code reckons with and the names, dates
 * and clock texts of a programme source.
 */
#include "ProgrammeTimes.h"

#include <QRegularExpression>

namespace programme_times {

const QStringList& dayNames() {
    static const QStringList names = {"Sunday", "Monday", "Tuesday", "Wednesday"};
    return names;
}

QDate dateOfDay(int dayIndex) {
    return kFirstDay.addDays(dayIndex);
}

QString timeText(int startMinute, int minutes) {
    return clockText(startMinute) + QStringLiteral(" to ") + clockText(startMinute + minutes);
}

std::optional<int> parseClockMinutes(const QString& text) {
    // Seconds are checked but not counted: "9:05:30" gives 9 * 60 + 5 = 545, while "9:05:60" and
    // "9:60" give nothing.
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,2}):(\d{2})(?::(\d{2}))?$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch() || m.captured(2).toInt() > 59 || (m.hasCaptured(3) && m.captured(3).toInt() > 59))
        return std::nullopt;
    return m.captured(1).toInt() * 60 + m.captured(2).toInt();
}

} // namespace programme_times
