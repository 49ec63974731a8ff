/*
 * Two stateless start-up decisions: which day index the schedule opens on, and whether an accepted
 * network interface is active.
 */
#include "ConferenceCalendar.h"

#include <Qt>

int closestConferenceDay(int dayOfWeek) {
    switch (dayOfWeek) {
    case Qt::Thursday:
        return 0;
    case Qt::Wednesday:
        return 3;
    case Qt::Tuesday:
        return 2;
    // Friday to Monday all land here.
    default:
        return 1;
    }
}

bool hasActiveNetwork(const QList<platform::NetworkInterface>& interfaces) {
    for (const platform::NetworkInterface& i : interfaces) {
        if (i.active && (i.name == QLatin1String("WIFI") || i.name == QLatin1String("mobile")))
            return true;
    }
    return false;
}
