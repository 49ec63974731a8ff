#pragma once

#include "ProgrammeChange.h"

#include <QList>

// What the attendee is told of a run of change records: one entry a session and kind, from the
// place before the first record to the place after the last. A new session is told as new in its
// latest place, whatever else changed; a cancelled one as cancelled, and a session both added and
// cancelled among the records not at all; a move, a time or a title changed and changed back is
// no change.
struct ChangeEntry {
    std::uint32_t sessionID = 0;
    ChangeKind kind = ChangeKind::New;
    SessionPlace before;
    SessionPlace after;
    std::optional<SessionVO> lastKnown; // a cancelled session's last record
    qint64 updateNumber = 0;            // of its latest record
    bool seen = false;                  // every record of it seen (opened or listed)
    bool listed = false;                // every record of it seen on the changes screen
};

// The entries of the records (in the order written), in the order of each session's first record
// among them; a session's entries in the order new, time, room, title, details, cancelled. Records
// of sessionID 0, which never opens, are no entries.
QList<ChangeEntry> summariseChanges(const QList<ProgrammeChange>& records);
