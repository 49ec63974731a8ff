#pragma once

#include "Outcome.h"
#include "ProgrammeDiff.h"

#include <QDateTime>

// Writes "updates.xml" with the actions, session elements before speaker elements, and
// "timecheck.xml" with the time stamp, into the folder, each file complete before it replaces
// an older one, in the form the app's updater reads. A text that XML cannot hold (a control
// character) is a problem, and then nothing is written.
platform::Done writeUpdateFiles(const ProgrammeChanges& changes, const QDateTime& timeStamp,
                                const QString& folder);
