#pragma once

#include "Outcome.h"

#include <QList>
#include <QString>

// An update for the data server's folder that changes each of the given sessions of the
// package's programme in another way, in this order: a room, a time, a cancellation, a title and
// the details, then again; fails with what went wrong.
platform::Done writeStarredUpdate(const QString& packageDatabase, const QList<int>& sessions,
                                  const QString& folder);
