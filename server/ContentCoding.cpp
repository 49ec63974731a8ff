/*
 * Decides from an Accept-Encoding value whether a reply may be gzip, and makes the gzip form in
 * memory. The value is cut at commas into entries, and each entry at its semicolons into a coding
 * and parameters, compared trimmed and in lower case. Compressing takes a single zlib call into a
 * buffer sized beforehand.
 */
#include "ContentCoding.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <zlib.h>

namespace server {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string lowered(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values, hence the unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// "0", "0." and "0.000" are zero; "0.5" is not, and neither is "00", whose second character is no
// dot.
bool isZeroWeight(std::string_view weight) {
    if (weight.empty() || weight.front() != '0')
        return false;
    return weight.size() == 1 ||
           (weight[1] == '.' && weight.substr(2).find_first_not_of('0') == std::string_view::npos);
}

// A weight of 0 ("q=0", "q=0.000") refuses a coding; any other weight, or none, accepts it.
bool refusedByWeight(std::string_view parameters) {
    // The text starts at the entry's first semicolon, so the first part is empty and is passed
    // over.
    std::size_t begin = 0;
    while (begin < parameters.size()) {
        const std::size_t end = std::min(parameters.find(';', begin), parameters.size());
        const std::string parameter = lowered(trimmed(parameters.substr(begin, end - begin)));
        if (parameter.rfind("q=", 0) == 0)
            return isZeroWeight(trimmed(std::string_view(parameter).substr(2)));
        begin = end + 1;
    }
    return false;
}

} // namespace

bool acceptsGzip(std::string_view acceptEncoding) {
    // Stays empty until gzip is named, so that naming it outweighs "*": "gzip;q=0, *" gives false,
    // "*" alone true.
    std::optional<bool> named;
    bool anyAccepted = false;
    std::size_t begin = 0;
    while (begin < acceptEncoding.size()) {
        const std::size_t end = std::min(acceptEncoding.find(',', begin), acceptEncoding.size());
        const std::string_view entry = acceptEncoding.substr(begin, end - begin);
        const std::size_t semicolon = std::min(entry.find(';'), entry.size());
        const std::string coding = lowered(trimmed(entry.substr(0, semicolon)));
        // Without a semicolon this passes the empty text at the entry's end, which refuses
        // nothing.
        const bool accepted = !refusedByWeight(entry.substr(semicolon));
        if (coding == "gzip" || coding == "x-gzip")
            named = named.value_or(false) || accepted;
        else if (coding == "*")
            anyAccepted = anyAccepted || accepted;
        begin = end + 1;
    }
    return named.value_or(anyAccepted);
}

std::optional<std::string> gzipped(std::string_view text) {
    z_stream stream{};
    // 15 bits of window, and 16 for gzip's header and trailer rather than zlib's.
    if (text.size() > UINT_MAX ||
        deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound gives the most the whole input can take, so one call with Z_FINISH has room to
    // reach the end.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // Frees zlib's state before the result is judged, so both ways out release it.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

} // namespace server
