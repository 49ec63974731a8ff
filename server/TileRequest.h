#pragma once

#include "WebMapScale.h"

#include <optional>
#include <string>
#include <string_view>

namespace server {

// The tile a request path names, "/tiles/{z}/{x}/{y}.png" in plain decimal digits; nothing for
// any other path or a tile off the scale.
std::optional<webmap::TileId> tileOfPath(std::string_view path);

// A query value as the HTTP library reads it: "%XX" escapes decoded and "+" read as a space. An
// escape that is not two hexadecimal digits stays as it stands.
std::string decodedQueryValue(std::string_view value);

// Whether an If-None-Match header names the entity tag: "*", or the tag in a comma list, also
// marked weak ("W/"), as the weak comparison that this header uses allows.
bool namesEntityTag(std::string_view ifNoneMatch, std::string_view etag);

} // namespace server
