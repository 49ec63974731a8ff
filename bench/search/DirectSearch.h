#pragma once

#include <QString>
#include <sqlite3.h>

// The search's own statement run straight through SQLite on an index file, with nothing of the
// app between: the baseline that a key's figures are measured against. Every row is stepped
// through and every column read, as the app reads them.
class DirectSearch {
public:
    // Opens the index file for reading; stops the benchmark when it cannot.
    explicit DirectSearch(const QString& indexFile);
    ~DirectSearch();
    DirectSearch(const DirectSearch&) = delete;
    DirectSearch& operator=(const DirectSearch&) = delete;

    struct Answer {
        double ms = 0;
        qsizetype rows = 0;
    };
    // One search for a MATCH expression, from binding it to the last row read.
    Answer run(const QString& expression);

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_query = nullptr;
};
