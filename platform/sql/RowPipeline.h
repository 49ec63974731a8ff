#pragma once

#include "sql/SqlValue.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3_stmt;

namespace platform {

// Hands the rows of a running statement to its row sink on a second thread: while SQLite steps
// to the next rows, the rows before are already being turned into the caller's records, so a
// large result costs about the longer of the two jobs rather than their sum. The sink still
// sees every row once, in order, one at a time.
class RowPipeline {
public:
    RowPipeline(const SqlColumns& columns, const SqlRowSink& sink);
    ~RowPipeline();
    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    // Copies the statement's current row for the sink.
    void add(sqlite3_stmt* stmt);
    // Returns once the sink has seen every row added.
    void finish();

    struct Batch;

private:
    void hand(std::unique_ptr<Batch> batch);
    std::unique_ptr<Batch> freshBatch();
    void convert();

    const SqlColumns& m_columns;
    const SqlRowSink& m_sink;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_full;  // in row order, for the converting thread
    std::deque<std::unique_ptr<Batch>> m_spare; // converted, kept to be filled again
    bool m_finished = false;
    std::unique_ptr<Batch> m_filling; // being filled by the stepping thread
    std::thread m_converter;
};

} // namespace platform
