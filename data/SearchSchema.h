#pragma once

#include <QString>
#include <QStringList>

// The search index's tables and statements: what SearchIndex runs, and what the benchmark and
// the fuzz target run directly on an index.
//
// Two full-text tables with the `unicode61` tokenizer folding case and removing diacritics:
// `session_text` holds every session of the four days (breaks and lunches too) by its title, its
// description as plain text, its speakers' names, its track and its room; `speaker_text` every
// speaker by name. Beside the words, each row keeps (unindexed) its record's key and what the
// screens list it by, so that a query gives its rows in the order of the schedule and the
// speakers list, and the ids that a screen maps to its records.
namespace search_schema {

// The index's form; a file of another (or of none, 0) is built afresh.
constexpr int kVersion = 1;
// The SQL function that turns a description's or a biography's HTML into its words
// (searchTextOfHtml).
inline const QString kTextFunction = QStringLiteral("quillon_search_text");
// The names under which the programme's two files are attached to the index's connection.
inline const QString kSessionsSchema = QStringLiteral("programme");
inline const QString kSpeakersSchema = QStringLiteral("people");

// Creates the two tables, each a statement.
QStringList createTables();
// Drops them, each a statement.
QStringList dropTables();
// Fill the tables from the attached programme: whole, or the records whose keys are in the JSON
// array bound to `:changed`.
QString fillSessions(bool changedOnly);
QString fillSpeakers(bool changedOnly);
// Remove the rows of the records whose keys are in the JSON array bound to `:changed`.
QString forgetSessions();
QString forgetSpeakers();

// The sessions, then the speakers, that match the expression bound to `:match`, in the order the
// schedule and the speakers list show them. Columns: `kind` (0 session, 1 speaker), `sessionID`
// (the record's key either way), `day` (0 to 3), and for a session whose key is 0 (a break, a
// lunch, of which a day has several) `title`, `time` and `room`, which tell it from the others.
QString query();

} // namespace search_schema
