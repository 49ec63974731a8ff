#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

// Whether a request's Accept-Encoding (its value as sent; empty when there is none) lets the
// reply be gzip: "gzip" or "x-gzip", or "*" where gzip is not named, with a weight above 0.
bool acceptsGzip(std::string_view acceptEncoding);

// The text in gzip's form, made quickly rather than small: the files served are compressed once,
// and what counts is the first reply; nothing when it cannot be made.
std::optional<std::string> gzipped(std::string_view text);

} // namespace server
