#pragma once

#include "ChangeSummary.h"

#include <QString>

// What a change is, in the words the changes screen shows beside the session's row: "Moved to
// Harbour Hall, was Room 204", "Now Tuesday 10:15 AM, was Monday 2:15 PM", "Renamed, was “Old
// title”", "Details changed", "New in the programme", "Cancelled". A time is told by its start,
// as the clock shows it.
QString changeWords(const ChangeEntry& entry);
