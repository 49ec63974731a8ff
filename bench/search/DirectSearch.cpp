/*
 * Opens the index and compiles the statement once, in the constructor, then reuses both for each
 * search. The time that `run` reports therefore leaves out opening and compiling.
 */
#include "DirectSearch.h"

#include "SearchSchema.h"

#include <QElapsedTimer>

DirectSearch::DirectSearch(const QString& indexFile) {
    if (sqlite3_open_v2(indexFile.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("%s does not open: %s", qPrintable(indexFile), sqlite3_errmsg(m_db));
    if (sqlite3_prepare_v2(m_db, search_schema::query().toUtf8().constData(), -1, &m_query, nullptr) !=
        SQLITE_OK)
        qFatal("the query does not compile: %s", sqlite3_errmsg(m_db));
}

DirectSearch::~DirectSearch() {
    // SQLite refuses to close a connection that still has unfinalized statements, so the statement
    // goes first.
    sqlite3_finalize(m_query);
    sqlite3_close(m_db);
}

DirectSearch::Answer DirectSearch::run(const QString& expression) {
    QElapsedTimer took;
    took.start();
    const QByteArray match = expression.toUtf8();
    sqlite3_bind_text(m_query, sqlite3_bind_parameter_index(m_query, ":match"), match.constData(),
                      static_cast<int>(match.size()), SQLITE_TRANSIENT);
    Answer answer;
    qint64 sum = 0;
    while (sqlite3_step(m_query) == SQLITE_ROW) {
        ++answer.rows;
        sum += sqlite3_column_int64(m_query, 0) + sqlite3_column_int64(m_query, 1) +
               sqlite3_column_int64(m_query, 2);
        // Asking for the byte length makes SQLite fetch the value without a QString being made of
        // it.
        sum += sqlite3_column_bytes(m_query, 3) + sqlite3_column_bytes(m_query, 4) +
               sqlite3_column_bytes(m_query, 5);
    }
    // A statement that has been stepped takes no new binding until it is reset, so the next `run`
    // depends on this.
    sqlite3_reset(m_query);
    answer.ms = static_cast<double>(took.nsecsElapsed()) / 1e6;
    // The columns are read into a sum that the compiler cannot drop.
    if (sum < 0)
        qFatal("unreachable");
    return answer;
}
