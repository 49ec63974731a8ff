/*
 * Splits the body at '&' and each pair at its first '=', and only then decodes, so escaped
 * separators stay part of a name or value. The first malformed pair or repeated name fails the
 * whole form. An empty body gives an empty map.
 */
#include "FormFields.h"

namespace server {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::string> decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both digits must lie inside the text: for "%4", 0 + 2 < 2 fails, and a high of -1
            // keeps low from being read. "%41" gives 4 * 16 + 1 = 65, 'A'.
            const int high = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
            if (low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

platform::Outcome<FormFields, std::string> parseFormFields(std::string_view body) {
    using Parsed = platform::Outcome<FormFields, std::string>;
    FormFields fields;
    if (body.empty())
        return fields;
    std::size_t begin = 0;
    // With <=, a trailing '&' yields a last empty pair, which fails: in "a=1&" begin reaches 4,
    // the size.
    while (begin <= body.size()) {
        const std::size_t end = std::min(body.find('&', begin), body.size());
        const std::string_view pair = body.substr(begin, end - begin);
        const std::size_t equals = pair.find('=');
        const auto name = decoded(pair.substr(0, equals));
        const auto value = equals == std::string_view::npos ? std::optional<std::string>()
                                                            : decoded(pair.substr(equals + 1));
        // A value may be empty ("a="), a name may not.
        if (!name || name->empty() || !value)
            return Parsed::failure("the body is not a form of name=value fields");
        // Names are compared decoded, so "a=1&%61=2" repeats a field.
        if (!fields.emplace(*name, *value).second)
            return Parsed::failure("the form names a field twice");
        begin = end + 1;
    }
    return fields;
}

} // namespace server
