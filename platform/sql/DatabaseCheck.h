#pragma once

#include "sql/SqlValue.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// Why a database file is damaged, told cheaply enough for every start (a file of 10,000
// sessions in a few milliseconds): SQLite cannot read it as a database, it lacks the table that
// makes it the app's, or it fails SQLite's quick check of its structure. Empty when it passes,
// and when it cannot be told for another reason than its content (a file that cannot be read at
// all, a full disk): such a file is left to the open, which says what is wrong. Only reads the
// file (and its write-ahead log).
QString databaseDamage(const QString& path, const QString& table);

// What can still be read of one table of a damaged database file: the rows, in the order of
// their rowid, that SQLite reaches past the pages it cannot read (a file cut short is read as far
// as it goes). Each row holds "rowid" and the columns asked for. Only reads the file.
struct ReadableRows {
    std::vector<SqlRow> rows;
    // Whether the whole table was read: no page of it was found damaged.
    bool whole = false;
};
ReadableRows readableRows(const QString& path, const QString& table, const QStringList& columns);

} // namespace platform
