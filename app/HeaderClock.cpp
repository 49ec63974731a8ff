/*
 * Turns a 24-hour time into the header's 12-hour text.
 */
#include "HeaderClock.h"

QString doubleDigitFormat(unsigned value) {
    return value < 10 ? QLatin1Char('0') + QString::number(value) : QString::number(value);
}

QString clockText(int hour, int minute) {
    // PM stands unless a branch changes it: 0:05 becomes 12:05 AM, 12:05 matches no branch, and
    // 13:05 becomes 1:05 PM.
    QString suffix = QStringLiteral("PM");
    int h = hour;
    if (h > 12) {
        h -= 12;
    } else if (h == 0) {
        h = 12;
        suffix = QStringLiteral("AM");
    } else if (h < 12) {
        suffix = QStringLiteral("AM");
    }
    return QString::number(h) + ':' + doubleDigitFormat(static_cast<unsigned>(minute)) + ' ' + suffix;
}
