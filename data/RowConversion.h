#pragma once

#include "sql/SqlValue.h"
#include "valueObjects/SessionVO.h"
#include "valueObjects/SpeakerVO.h"

#include <memory>
#include <optional>
#include <vector>

// Where the columns that a record takes stand in the rows of one result, found once for all
// its rows. A column that is missing counts as NULL.
//
// Rows that carry `kStoredRowColumn` (the row's rowid) leave the long text out: the record
// notes its row in `storedRow`, and the text is read when a screen shows it (LongTexts).
struct SessionColumns {
    explicit SessionColumns(const platform::SqlRowAccess& row);
    int sessionID, title, day, time, room, speakerID, trackName, speaker, speakerCount, storedRow, details,
        hasChild, favorite;
};
struct SpeakerColumns {
    explicit SpeakerColumns(const platform::SqlRowAccess& row);
    int id, firstName, lastName, company, title, photo, storedRow, bio;
};

// The name under which a load's query gives each row's rowid.
extern const QString kStoredRowColumn;

// A key column's value (`sessionID`, `speaker_id`) as a record holds it: a number, or a text
// read as a number; anything else is 0.
std::uint32_t keyValue(const platform::SqlValue& value);

// A row of the sessions table as a record.
SessionVO sessionFromRow(const platform::SqlRowAccess& row, const SessionColumns& columns);
inline SessionVO sessionFromRow(const platform::SqlRowAccess& row) {
    return sessionFromRow(row, SessionColumns(row));
}
// A row of the speakers table as a record.
SpeakerVO speakerFromRow(const platform::SqlRowAccess& row, const SpeakerColumns& columns);
inline SpeakerVO speakerFromRow(const platform::SqlRowAccess& row) {
    return speakerFromRow(row, SpeakerColumns(row));
}

// A row sink that appends every row of a result, in order, as a record to `into`, finding the
// result's columns at its first row.
template <typename Record, typename Columns>
platform::SqlRowSink appendRecords(std::shared_ptr<std::vector<Record>> into,
                                   Record (*convert)(const platform::SqlRowAccess&, const Columns&)) {
    return [into = std::move(into), convert,
            columns = std::optional<Columns>()](const platform::SqlRowAccess& row) mutable {
        if (!columns)
            columns.emplace(row);
        into->push_back(convert(row, *columns));
    };
}
