#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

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
// a row read in place on the connection's thread.
class SqlRowAccess {
public:
    virtual ~SqlRowAccess() = default;
    // The value of the column; NULL when the row has no such column.
    virtual SqlValue column(const QString& name) const = 0;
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
    SqlValue column(const QString& name) const override { return value(name); }

private:
    std::shared_ptr<const SqlColumns> m_columns;
    QList<SqlValue> m_values;
};

using SqlParams = QList<std::pair<QString, SqlValue>>;
// Takes each row of a result where it is read, on the connection's thread, instead of the rows
// coming back whole: a large result then costs no copy of its rows.
using SqlRowSink = std::function<void(const SqlRowAccess& row)>;

struct SqlError {
    QString message;
    QString details;
    int code = 0;
};

struct SqlResult {
    QList<SqlRow> rows;
    qint64 rowsAffected = 0;
};

} // namespace platform
