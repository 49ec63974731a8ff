#pragma once

#include "system/NetworkInfo.h"

#include <QList>

// The conference day the schedule opens on, from the day of the week at start-up (1 Monday to
// 7 Sunday): the day itself during the conference (Tuesday, Wednesday), Sunday on the day after
// it (a Thursday), and Monday, the first full day, otherwise.
int closestConferenceDay(int dayOfWeek);

// True when an interface named exactly "WIFI" or "mobile" is active.
bool hasActiveNetwork(const QList<platform::NetworkInterface>& interfaces);
