#pragma once

#include "base/Outcome.h"
#include "sql/SqlValue.h"
#include "valueObjects/SessionVO.h"

#include <QString>
#include <cstdint>
#include <optional>

// How an update changed one session: added to the programme, moved in time (its day or its time),
// moved to another room, renamed, its details changed (description, speakers or track), or
// cancelled (deleted).
enum class ChangeKind { New, Time, Room, Title, Details, Cancelled };

// "new", "time", "room", "title", "details", "cancelled"; and back, nothing for another text.
QString changeKindName(ChangeKind kind);
std::optional<ChangeKind> changeKindNamed(const QString& name);

// Where a session stood, as its row shows it.
struct SessionPlace {
    QString day;
    QString time;
    QString room;
    QString title;

    bool operator==(const SessionPlace&) const = default;
};

// One change record, as the update that made the change wrote it beside the change, in the same
// transaction: the session as it stood before the statement and after it, which update it came
// from (updates are numbered from 1 in the order applied), and whether the attendee has seen it:
// opened its session (the badge on its row goes), or seen the changes screen since (the main
// menu's banner goes too). Its `seen` column: 0 for neither, 2 for opened, 1 for listed (and
// for a record that was never news).
struct ProgrammeChange {
    qint64 changeID = 0; // the order of the records
    qint64 updateNumber = 0;
    std::uint32_t sessionID = 0;
    ChangeKind kind = ChangeKind::New;
    SessionPlace before; // empty for a new session
    SessionPlace after;  // empty for a cancelled one
    // A cancelled session's record as it last stood, its star included.
    std::optional<SessionVO> lastKnown;
    bool seen = false;   // opened or listed
    bool listed = false; // seen on the changes screen, or never news
};

// A row of the records' table as a record, its texts read as the load reads a session's; or why
// the row cannot be one (a kind the app does not know, a number that is none, a cancelled
// session without its last record).
platform::Outcome<ProgrammeChange> changeFromRow(const platform::SqlRowAccess& row);

// The columns of a session that a cancelled session's last record keeps, and the record read
// from what the records' column holds (a JSON object of them); nothing when it holds none.
const QStringList& lastKnownColumns();
std::optional<SessionVO> lastKnownRecord(const platform::SqlValue& lastKnown);
