#pragma once

#include <cstddef>
#include <optional>

namespace platform {
class Element;
}

// A row built at run time carries the position of its record in the list it shows.
void setRowIndex(platform::Element& row, std::size_t index);
// The position a row carries, when it is one of `rows`.
std::optional<std::size_t> rowIndex(const platform::Element& row, std::size_t rows);
