#pragma once

#include "TimeText.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

// How a programme source writes its days and times, shared by the checks, the import and the
// export; a session's time text as the app reads it too (TimeText.h).
namespace programme_times {

// "Sunday" to "Wednesday", the days of Quillon 2012 from Sunday 15 April 2012.
const QStringList& dayNames();
QDate dateOfDay(int dayIndex);
constexpr int kDays = 4;

// "2012-04-15 09:00:00": the time stamp the app sorts by.
inline const QString kStampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// "9:00 AM to 10:15 AM", as the rows show a session's time.
QString timeText(int startMinute, int minutes);

// "H:MM", "HH:MM", with or without seconds, as minutes (the seconds dropped).
std::optional<int> parseClockMinutes(const QString& text);

} // namespace programme_times
