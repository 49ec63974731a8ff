#pragma once

#include "Outcome.h"

#include <QSet>
#include <QString>
#include <optional>

// What the attendee's data must be after a kill: the favourites whose saving was confirmed, and
// the badge number when its storing was.
struct ConfirmedData {
    QSet<int> favourites;
    std::optional<int> badge;
};

// The storage folder after a kill, which fails with why unless the app reaches its main menu
// and ends cleanly on it, both databases pass SQLite's integrity check, the change records match
// what the updates did to the package's programme, and every confirmed favourite and badge number
// is still there (a favourite that an update cancelled starred in the record of its cancellation).
platform::Done checkAfterKill(const QString& app, const QString& package, const QString& storage,
                              const ConfirmedData& confirmed);
