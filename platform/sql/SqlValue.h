#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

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

// A result row, keyed by column name.
using SqlRow = QHash<QString, SqlValue>;
using SqlParams = QList<std::pair<QString, SqlValue>>;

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
