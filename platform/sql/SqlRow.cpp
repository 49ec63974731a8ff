/*
 * Looks up a row's values through a name-to-position index that rows of one result can share; a
 * missing column reads as NULL.
 */
#include "sql/SqlValue.h"

namespace platform {

SqlRow::SqlRow(std::initializer_list<std::pair<QString, SqlValue>> values) {
    for (const auto& [column, value] : values)
        insert(column, value);
}

bool SqlRow::contains(const QString& column) const {
    return m_columns && m_columns->index.contains(column);
}

const SqlValue& SqlRow::value(const QString& column) const {
    // Static because a reference to it is returned and must outlive the call.
    static const SqlValue null;
    if (!m_columns)
        return null;
    const auto it = m_columns->index.constFind(column);
    return it == m_columns->index.cend() ? null : m_values.at(*it);
}

int SqlRow::position(const QString& column) const {
    return m_columns ? m_columns->index.value(column, -1) : -1;
}

SqlValue SqlRow::at(int position) const {
    return position >= 0 && position < m_values.size() ? m_values.at(position) : SqlValue::null();
}

std::optional<QByteArray> SqlRow::textBytesAt(int position) const {
    const SqlValue v = at(position);
    if (!v.isText())
        return std::nullopt;
    return v.text.toUtf8();
}

void SqlRow::insert(const QString& column, const SqlValue& value) {
    if (contains(column)) {
        m_values[m_columns->index.value(column)] = value;
        return;
    }
    // Other rows may hold the same columns, so the name goes into a copy and theirs stay as they
    // are.
    auto columns = std::make_shared<SqlColumns>(m_columns ? *m_columns : SqlColumns());
    // Read before the append: with two names kept, the new one gets 2, the place its value takes
    // in m_values.
    columns->index.insert(column, static_cast<int>(columns->names.size()));
    columns->names.append(column);
    m_columns = std::move(columns);
    m_values.append(value);
}

} // namespace platform
