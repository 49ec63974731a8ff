/*
 * Reads the parts of a tile request that are plain text: the path, a query value and the
 * If-None-Match header. The functions share no state and work on views of the caller's text, so
 * that text must outlive the call. A path that does not fit gives nothing instead of an error, and
 * a malformed escape in a query value is kept as it stands.
 */
#include "TileRequest.h"

#include <array>
#include <charconv>

namespace server {

namespace {

constexpr std::string_view kPrefix = "/tiles/";
constexpr std::string_view kSuffix = ".png";
// Ends in kSuffix too, so a test for kSuffix accepts both forms and the longer one has to be told
// apart afterwards.
constexpr std::string_view kDoubleSuffix = "@2x.png";
// Longer runs of digits than any tile number of the scale are never read.
constexpr std::size_t kMostDigits = 6;

// The whole text must be read: "12a" gives nothing, "007" gives 7. A leading minus passes, so "-1"
// goes on to the scale check as -1.
std::optional<std::int64_t> number(std::string_view digits) {
    if (digits.empty() || digits.size() > kMostDigits)
        return std::nullopt;
    std::int64_t value = 0;
    const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || rest != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::optional<TileAsked> tileOfPath(std::string_view path) {
    if (!path.starts_with(kPrefix) || !path.ends_with(kSuffix))
        return std::nullopt;
    const int scale = path.ends_with(kDoubleSuffix) ? 2 : 1;
    const std::size_t suffix = scale == 2 ? kDoubleSuffix.size() : kSuffix.size();
    // The lengths are unsigned, so the subtraction below must not go under zero.
    if (path.size() < kPrefix.size() + suffix)
        return std::nullopt;
    std::string_view rest = path.substr(kPrefix.size(), path.size() - kPrefix.size() - suffix);
    std::array<std::int64_t, 3> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const auto slash = rest.find('/');
        // A slash must follow the first two numbers and not the third: "3/4" fails at the second
        // number, "3/4/2/1" at the third.
        if ((slash == std::string_view::npos) != (i + 1 == numbers.size()))
            return std::nullopt;
        const auto value = number(rest.substr(0, slash));
        if (!value)
            return std::nullopt;
        numbers[i] = *value;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    // Six digits at most: every number fits an int.
    const webmap::TileId tile{static_cast<int>(numbers[0]), static_cast<int>(numbers[1]),
                              static_cast<int>(numbers[2])};
    if (!webmap::isOnScale(tile))
        return std::nullopt;
    return TileAsked{tile, scale};
}

// Decoded characters are not read again: "a%2Bb+c" becomes "a+b c", where the escaped plus stays a
// plus. A cut-off escape such as "%4" at the end is copied unchanged.
std::string decodedQueryValue(std::string_view value) {
    std::string decoded;
    decoded.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '+') {
            decoded += ' ';
        } else if (value[i] == '%' && i + 2 < value.size() && hexDigit(value[i + 1]) >= 0 &&
                   hexDigit(value[i + 2]) >= 0) {
            decoded += static_cast<char>(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2]));
            i += 2;
        } else {
            decoded += value[i];
        }
    }
    return decoded;
}

// Tags are compared with their quotation marks, so `etag` must be given as the ETag header carries
// it. The weak mark is removed only from the header's tags: W/"a", "b" names both "a" and "b".
bool namesEntityTag(std::string_view ifNoneMatch, std::string_view etag) {
    while (!ifNoneMatch.empty()) {
        const auto comma = ifNoneMatch.find(',');
        std::string_view tag = trimmed(ifNoneMatch.substr(0, comma));
        if (tag == "*")
            return true;
        if (tag.starts_with("W/"))
            tag.remove_prefix(2);
        if (tag == etag)
            return true;
        ifNoneMatch = comma == std::string_view::npos ? std::string_view() : ifNoneMatch.substr(comma + 1);
    }
    return false;
}

} // namespace server
