/*
 * Sorts the stored badge value into three outcomes: a usable number, NaN without a message for a
 * missing key, or NaN with one line for the log.
 */
#include "BadgeNumber.h"

#include <QLocale>
#include <cmath>
#include <limits>

StoredBadgeNumber readBadgeNumber(bool present, std::optional<double> number) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    if (!present)
        return {kNone, {}};
    if (!number)
        return {kNone, QStringLiteral("the stored badge number is not a number and is ignored")};
    const double n = *number;
    // 12 passes; 12.5 fails because it truncates to 12, and 0 fails the lower bound.
    if (std::isfinite(n) && n >= 1 && n <= kLargestBadgeNumber && std::trunc(n) == n)
        return {n, {}};
    return {kNone,
            QStringLiteral("the stored badge number %1 is not a whole number from 1 to %2 and is ignored")
                .arg(QString::number(n, 'g', QLocale::FloatingPointShortest),
                     QString::number(kLargestBadgeNumber, 'f', 0))};
}
