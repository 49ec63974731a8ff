#include "WholeNumber.h"

#include <charconv>

namespace server {

std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t min, std::int64_t max) {
    // from_chars takes a '-' but no '+' or blank; neither is a number the app writes.
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || rest != end || number < min || number > max)
        return std::nullopt;
    return number;
}

} // namespace server
