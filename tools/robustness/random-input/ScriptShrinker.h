#pragma once

#include "AppSession.h"

#include <QStringList>

// Shrinks a failing script to a short one that fails the same way: removes runs of lines, from
// halves down to single lines, keeping each removal after which the fault stays (delta
// debugging), within a number of tries.
QStringList shrinkScript(const SessionSetup& setup, QStringList script, SessionOutcome::Fault fault,
                         int tries);
