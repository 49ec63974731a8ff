/*
 * Keeps a row's list position as an attribute of its element and reads it back checked against the
 * list's length.
 */
#include "RowIndex.h"

#include "display/Element.h"

namespace {
const QString kIndex = QStringLiteral("index");
} // namespace

void setRowIndex(platform::Element& row, std::size_t index) {
    row.setAttribute(kIndex, static_cast<int>(index));
}

std::optional<std::size_t> rowIndex(const platform::Element& row, std::size_t rows) {
    const int index = row.attribute(kIndex);
    // The test for a negative comes first, because the cast would turn -1 into a huge number. With
    // no rows, every index is refused.
    if (index < 0 || static_cast<std::size_t>(index) >= rows)
        return std::nullopt;
    return static_cast<std::size_t>(index);
}
