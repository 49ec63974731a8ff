#pragma once

#include "WebMapScale.h"

#include <optional>
#include <string>
#include <string_view>

namespace server {

// A tile as a request names it: the tile, and 2 for its picture at twice the resolution.
struct TileAsked {
    webmap::TileId tile;
    int scale = 1;
};

// The tile a request path names, "/tiles/{z}/{x}/{y}.png" in plain decimal digits, or
// "/tiles/{z}/{x}/{y}@2x.png" for its picture at twice the resolution; nothing for any other
// path or a tile off the scale.
std::optional<TileAsked> tileOfPath(std::string_view path);

// A query value as the HTTP library reads it: "%XX" escapes decoded and "+" read as a space. An
// escape that is not two hexadecimal digits stays as it stands.
std::string decodedQueryValue(std::string_view value);

// Whether an If-None-Match header names the entity tag: "*", or the tag in a comma list, also
// marked weak ("W/"), as the weak comparison that this header uses allows.
bool namesEntityTag(std::string_view ifNoneMatch, std::string_view etag);

} // namespace server
