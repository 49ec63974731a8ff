#pragma once

#include <QString>

// Why the change records of a storage folder's sessions.db do not match what the updates did to
// the package's programme, or empty: a record of each kind for each session that differs from the
// package's (cancelled when it is gone, new when the package lacks it, its time, room, title or
// details otherwise), telling where it is now, and no record beyond. A kill at any moment of an
// update leaves the records of exactly the statements applied.
QString changeRecordsProblem(const QString& packageDatabase, const QString& storageDatabase);
