#pragma once

#include <QString>
#include <optional>

// What the attendee types into the search, as the MATCH expression of the full-text index.
//
// Every word typed (a run of characters between blanks and control characters) must match the
// start of a word of the session or the speaker, in any letter case and without regard to
// accents (the index's tokenizer folds both, on either side). Each word goes into the expression
// as a quoted string marked as a prefix, so that nothing typed is ever read as the index's own
// syntax: quotes, stars, NEAR, AND, a minus, a colon or a column's name are words like any
// other, and a word the tokenizer finds no letters in matches nothing and leaves the others to
// decide. A word typed twice counts once.
//
// Nothing is searched for when fewer than `kShortestSearch` characters are typed (blanks at
// either end aside). Only the first `kLongestSearch` characters count: no one types more, and a
// text pasted in cannot make a query that holds the index for long.
constexpr qsizetype kShortestSearch = 2;
constexpr qsizetype kLongestSearch = 128;

std::optional<QString> searchExpression(const QString& typed);
