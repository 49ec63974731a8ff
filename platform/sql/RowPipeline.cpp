/*
 * Spreads the reading of a result over two threads. The stepping side copies each SQLite row as
 * raw values into a batch; a converter thread turns those values into Qt ones and calls the sink,
 * row by row, in order. Full batches queue between them under one mutex and condition variable,
 * and emptied ones return through a spare list to be filled again. finish() must run before the
 * rows count as delivered, since it hands over the last partial batch and joins the converter.
 */
#include "sql/RowPipeline.h"

#include "sql/RepeatedTexts.h"

#include <sqlite3.h>
#include <vector>

namespace platform {

namespace {

// Rows go over in batches: one hand-over per row would cost more than the row itself.
constexpr int kBatchRows = 64;
// Batches in flight before the stepping waits for the conversion, which bounds the memory held.
constexpr std::size_t kMostBatches = 8;

// Texts and blobs are held as offsets, not pointers, because the batch's byte vector may move its
// storage as it grows.
struct CopiedValue {
    SqlValue::Type type = SqlValue::Type::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::size_t offset = 0; // of a text or blob in the batch's bytes
    std::size_t size = 0;
};

} // namespace

struct RowPipeline::Batch {
    int columns = 0;
    int rows = 0;
    std::vector<CopiedValue> values;
    std::vector<char> bytes;

    // Clearing a vector keeps its capacity, so a reused batch seldom needs to allocate.
    void clear() {
        rows = 0;
        values.clear();
        bytes.clear();
    }
};

namespace {

// A copied row as the sink reads it.
class CopiedRow : public SqlRowAccess {
public:
    CopiedRow(const SqlColumns& columns, std::vector<RepeatedTexts>& texts)
        : m_columns(columns)
        , m_texts(texts) {}
    // Values lie row after row: with 3 columns, row 2 starts at index 6 and its column 1 is at 7.
    // The sink must not keep the row, which is pointed at the next one after each call.
    void show(const RowPipeline::Batch& batch, int row) {
        m_batch = &batch;
        m_first = static_cast<std::size_t>(row) * static_cast<std::size_t>(batch.columns);
    }
    // An unknown name gives -1, which at() answers with null and textBytesAt() with nullopt.
    int position(const QString& column) const override { return m_columns.index.value(column, -1); }
    SqlValue at(int position) const override {
        if (position < 0 || position >= m_batch->columns)
            return SqlValue::null();
        const CopiedValue& v = m_batch->values[m_first + static_cast<std::size_t>(position)];
        const char* bytes = m_batch->bytes.data() + v.offset;
        const auto size = static_cast<qsizetype>(v.size);
        switch (v.type) {
        case SqlValue::Type::Integer:
            return SqlValue::fromInteger(v.integer);
        case SqlValue::Type::Real:
            return SqlValue::fromReal(v.real);
        case SqlValue::Type::Text:
            // Each column has its own store of repeated texts, used on the converter thread only
            // and so without a lock.
            return SqlValue::fromText(m_texts[static_cast<std::size_t>(position)].text(bytes, size));
        case SqlValue::Type::Blob: {
            SqlValue blob;
            blob.type = SqlValue::Type::Blob;
            blob.blob = QByteArray(bytes, size);
            return blob;
        }
        case SqlValue::Type::Null:
            break;
        }
        return SqlValue::null();
    }

    std::optional<QByteArray> textBytesAt(int position) const override {
        if (position < 0 || position >= m_batch->columns)
            return std::nullopt;
        const CopiedValue& v = m_batch->values[m_first + static_cast<std::size_t>(position)];
        if (v.type != SqlValue::Type::Text)
            return std::nullopt;
        return QByteArray(m_batch->bytes.data() + v.offset, static_cast<qsizetype>(v.size));
    }

private:
    const SqlColumns& m_columns;
    std::vector<RepeatedTexts>& m_texts;
    const RowPipeline::Batch* m_batch = nullptr;
    std::size_t m_first = 0;
};

void append(CopiedValue& v, const char* data, int size, std::vector<char>& bytes) {
    v.offset = bytes.size();
    v.size = static_cast<std::size_t>(size);
    // SQLite gives a null pointer for an empty blob, so nothing is read from it; the value keeps
    // its type with size 0.
    if (size > 0)
        bytes.insert(bytes.end(), data, data + size);
}

// The bytes must be copied now: SQLite's pointers hold only until the statement is stepped again.
void copyColumn(sqlite3_stmt* stmt, int i, CopiedValue& v, std::vector<char>& bytes) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        v.type = SqlValue::Type::Integer;
        v.integer = sqlite3_column_int64(stmt, i);
        return;
    case SQLITE_FLOAT:
        v.type = SqlValue::Type::Real;
        v.real = sqlite3_column_double(stmt, i);
        return;
    case SQLITE_TEXT:
        v.type = SqlValue::Type::Text;
        append(v, reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i),
               bytes);
        return;
    case SQLITE_BLOB:
        v.type = SqlValue::Type::Blob;
        append(v, static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i),
               bytes);
        return;
    default:
        v.type = SqlValue::Type::Null;
        return;
    }
}

} // namespace

// freshBatch() and convert() run while the object is still being built, so the members they use
// must be declared ahead of m_filling and m_converter.
RowPipeline::RowPipeline(const SqlColumns& columns, const SqlRowSink& sink)
    : m_columns(columns)
    , m_sink(sink)
    , m_filling(freshBatch())
    , m_converter([this] { convert(); }) {}

RowPipeline::~RowPipeline() {
    finish();
}

std::unique_ptr<RowPipeline::Batch> RowPipeline::freshBatch() {
    std::unique_ptr<Batch> batch;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_spare.empty()) {
            batch = std::move(m_spare.front());
            m_spare.pop_front();
        }
    }
    if (!batch)
        batch = std::make_unique<Batch>();
    batch->clear();
    batch->columns = static_cast<int>(m_columns.names.size());
    return batch;
}

void RowPipeline::add(sqlite3_stmt* stmt) {
    Batch& batch = *m_filling;
    const std::size_t first = batch.values.size();
    // The row's slots are made before any is filled, so the references passed to copyColumn() stay
    // valid.
    batch.values.resize(first + static_cast<std::size_t>(batch.columns));
    for (int i = 0; i < batch.columns; ++i)
        copyColumn(stmt, i, batch.values[first + static_cast<std::size_t>(i)], batch.bytes);
    if (++batch.rows == kBatchRows) {
        hand(std::move(m_filling));
        m_filling = freshBatch();
    }
}

void RowPipeline::hand(std::unique_ptr<Batch> batch) {
    std::unique_lock lock(m_mutex);
    // With 8 batches queued, one being filled and one being converted, at most 10 exist, or 640
    // rows.
    m_changed.wait(lock, [this] { return m_full.size() < kMostBatches; });
    m_full.push_back(std::move(batch));
    m_changed.notify_all();
}

void RowPipeline::finish() {
    // Once joined, a second call does nothing, so the destructor may follow an explicit finish().
    if (!m_converter.joinable())
        return;
    if (m_filling && m_filling->rows > 0)
        hand(std::move(m_filling));
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
    m_converter.join();
}

void RowPipeline::convert() {
    std::vector<RepeatedTexts> texts(static_cast<std::size_t>(m_columns.names.size()));
    CopiedRow row(m_columns, texts);
    for (;;) {
        std::unique_ptr<Batch> batch;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_full.empty() || m_finished; });
            // Empty here means finished: batches still queued at the end are converted first.
            if (m_full.empty())
                return;
            batch = std::move(m_full.front());
            m_full.pop_front();
            m_changed.notify_all();
        }
        for (int r = 0; r < batch->rows; ++r) {
            row.show(*batch, r);
            m_sink(row);
        }
        // No notification is needed, since freshBatch() makes a new batch rather than wait for a
        // spare.
        const std::lock_guard lock(m_mutex);
        m_spare.push_back(std::move(batch));
    }
}

} // namespace platform
