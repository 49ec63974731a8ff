#pragma once

#include <QString>
#include <QStringList>

// The search index's tables and statements: what SearchIndex runs, and what the benchmark and
// the fuzz target run directly on an index.
//
// Two full-text tables with the `unicode61` tokenizer folding case and removing diacritics:
// `session_text` holds every session of the four days (breaks and lunches too) by its title, its
// description as plain text, its speakers' names, its track and its room; `speaker_text` every
// speaker by name. Each row of either is the row of the same rowid in the programme's table, and
// beside each stands a narrow table of what a query gives back and orders by: the record's key
// and what the schedule and the speakers list order it by (`session_keys`, `speaker_keys`). A
// query reads only the words and those narrow rows, never the texts: a query that matches
// every session reads ten thousand small rows, not ten megabytes of descriptions.
namespace search_schema {

// The index's form; a file of another (or of none, 0) is built afresh.
constexpr int kVersion = 1;
// The SQL function that turns a description's or a biography's HTML into its words
// (searchTextOfHtml).
inline const QString kTextFunction = QStringLiteral("quillon_search_text");
// The names under which the programme's two files are attached to the index's connection.
inline const QString kSessionsSchema = QStringLiteral("programme");
inline const QString kSpeakersSchema = QStringLiteral("people");

// Creates the tables, and drops them, a statement each.
QStringList createTables();
QStringList dropTables();
// Fill the tables from the attached programme: whole, or with the records whose keys are in the
// JSON array bound to `:changed`.
QStringList fillSessions(bool changedOnly);
QStringList fillSpeakers(bool changedOnly);
// Remove the rows of the records whose keys are in the JSON array bound to `:changed`.
QStringList forgetSessions();
QStringList forgetSpeakers();

// The sessions, then the speakers, that match the expression bound to `:match`, in the order the
// schedule and the speakers list show them. Columns: `kind` (0 session, 1 speaker), `sessionID`
// (the record's key either way), `day` (0 to 3), and for a session whose key is 0 (a break, a
// lunch, of which a day has several) `title`, `time` and `room`, which tell it from the others.
QString query();

} // namespace search_schema
