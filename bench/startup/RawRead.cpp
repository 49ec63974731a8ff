/*
 * Opens a package's two databases read-only and fetches their values through SQLite, giving the
 * outcome as an exit status. runAsRawRead checks the command line, then has readWhole go through
 * sessions.db and, only if that succeeded, speakers.db. Both calls add to one counter, which must
 * end above zero for status 0.
 */
#include "RawRead.h"

#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

const char* const kReadFlag = "--read-programme";

// Every value of every row of the database's tables; false when it cannot be read.
bool readWhole(const std::string& file, long long& values) {
    sqlite3* db = nullptr;
    // SQLite can hand back a handle even when opening fails, so the function has no early return:
    // a false read skips the work and control still reaches sqlite3_close.
    bool read = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    std::vector<std::string> tables;
    sqlite3_stmt* names = nullptr;
    read = read && sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &names,
                                      nullptr) == SQLITE_OK;
    while (read && sqlite3_step(names) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
    sqlite3_finalize(names);
    for (const std::string& table : tables) {
        sqlite3_stmt* rows = nullptr;
        // After one failure the remaining tables are skipped; rows then stays null, which
        // sqlite3_finalize accepts.
        read = read && sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &rows,
                                          nullptr) == SQLITE_OK;
        while (read && sqlite3_step(rows) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(rows); ++column) {
                switch (sqlite3_column_type(rows, column)) {
                case SQLITE_INTEGER:
                    // The comparison uses the fetched value; a stored 0 is read but adds nothing.
                    values += sqlite3_column_int64(rows, column) != 0;
                    break;
                case SQLITE_FLOAT:
                    values += sqlite3_column_double(rows, column) != 0;
                    break;
                case SQLITE_TEXT:
                    values += sqlite3_column_text(rows, column) != nullptr;
                    break;
                default:
                    // Blobs and NULLs land here; a NULL has 0 bytes and still counts.
                    values += sqlite3_column_bytes(rows, column) >= 0;
                }
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return read;
}

} // namespace

int runAsRawRead(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], kReadFlag) != 0)
        return -1;
    long long values = 0;
    const std::string package = argv[2];
    const bool read =
        readWhole(package + "/sessions.db", values) && readWhole(package + "/speakers.db", values);
    return read && values > 0 ? 0 : 1;
}
