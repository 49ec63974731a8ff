#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace server {

// A whole number from `min` to `max` written in plain decimal digits (with a leading '-' when
// `min` is negative); nothing for any other text.
std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t min, std::int64_t max);

} // namespace server
