#pragma once

#include "Outcome.h"

#include <QString>

// The change records of a storage folder's sessions.db, which fail with why unless they match
// what the updates did to the package's programme: a record of each kind for each session that differs from
// the package's (cancelled when it is gone, new when the package lacks it, its time, room, title or details
// otherwise), telling where it is now, and no record beyond. A kill at any moment of an update leaves the
// records of exactly the statements applied.
platform::Done changeRecordsProblem(const QString& packageDatabase, const QString& storageDatabase);
