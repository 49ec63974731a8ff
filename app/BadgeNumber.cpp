/*
 * Tells a missing badge number from an unusable one: both read as NaN, only the second with a
 * problem line.
 */
#include "BadgeNumber.h"

#include <limits>

StoredBadgeNumber readBadgeNumber(bool present, std::optional<double> number) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    if (!present)
        return {kNone, {}};
    if (!number)
        return {kNone, QStringLiteral("the stored badge number is not a number and is ignored")};
    return {*number, {}};
}
