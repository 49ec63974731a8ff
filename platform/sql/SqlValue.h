#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace platform {

// One SQLite value with the storage class it came back with.
struct SqlValue {
    enum class Type { Null, Integer, Real, Text, Blob };

    Type type = Type::Null;
    std::int64_t integer = 0;
    double real = 0;
    QString text;
    QByteArray blob;

    static SqlValue null() { return {}; }
    static SqlValue fromInteger(std::int64_t v) { return {Type::Integer, v, 0, {}, {}}; }
    static SqlValue fromReal(double v) { return {Type::Real, 0, v, {}, {}}; }
    static SqlValue fromText(const QString& v) { return {Type::Text, 0, 0, v, {}}; }

    bool isNull() const { return type == Type::Null; }
    bool isNumber() const { return type == Type::Integer || type == Type::Real; }
    bool isText() const { return type == Type::Text; }
    double number() const { return type == Type::Integer ? static_cast<double>(integer) : real; }
};

// The column names of a result, shared by all its rows, with an index to find them by name.
struct SqlColumns {
    QList<QString> names;
    QHash<QString, int> index;
};

// Read access to a row's values by column name, the same for a row handed over whole and for
// a row passed to a row sink as it is read.
class SqlRowAccess {
public:
    virtual ~SqlRowAccess() = default;
    // Where the column stands in the rows of this result, or -1 when they have no such column:
    // a reader of many rows finds its columns once and then reads them by position.
    virtual int position(const QString& column) const = 0;
    // The value at a position given by `position`; NULL for -1.
    virtual SqlValue at(int position) const = 0;
    // A text value's UTF-8 bytes, for a reader that keeps a long text as it is stored; nothing
    // when the value is no text.
    virtual std::optional<QByteArray> textBytesAt(int position) const = 0;
    // The value of the column; NULL when the row has no such column.
    SqlValue column(const QString& name) const { return at(position(name)); }
};

// A result row, keyed by column name.
class SqlRow : public SqlRowAccess {
public:
    SqlRow() = default;
    SqlRow(std::initializer_list<std::pair<QString, SqlValue>> values);
    SqlRow(std::shared_ptr<const SqlColumns> columns, QList<SqlValue> values)
        : m_columns(std::move(columns))
        , m_values(std::move(values)) {}

    qsizetype size() const { return m_values.size(); }
    bool contains(const QString& column) const;
    // The value of the column; NULL when the row has no such column.
    const SqlValue& value(const QString& column) const;
    void insert(const QString& column, const SqlValue& value);
    int position(const QString& column) const override;
    SqlValue at(int position) const override;
    std::optional<QByteArray> textBytesAt(int position) const override;

private:
    std::shared_ptr<const SqlColumns> m_columns;
    QList<SqlValue> m_values;
};

using SqlParams = QList<std::pair<QString, SqlValue>>;
// Takes each row of a result as it is read, instead of the rows coming back whole: a large
// result then costs no second copy of its rows. It runs on a thread beside the connection's,
// one row at a time and in row order, while the connection reads the rows after.
using SqlRowSink = std::function<void(const SqlRowAccess& row)>;

// A function that statements can call by name with one text argument: the UTF-8 of the text in,
// the UTF-8 of its result out. It runs on the connection's thread, while the event thread goes
// on, so it keeps to its argument.
using SqlTextFunction = std::function<QByteArray(QByteArrayView utf8)>;

struct SqlError {
    QString message;
    QString details;
    int code = 0;

    // Whether the database file is damaged, or is no database at all.
    bool fileDamaged() const;
};

struct SqlResult {
    QList<SqlRow> rows;
    qint64 rowsAffected = 0;
};

} // namespace platform
