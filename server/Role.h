#pragma once

#include <optional>
#include <string>

namespace server {

struct Reply {
    int status = 200;
    std::string contentType;
    std::string body;
};

inline Reply notFound() {
    return {404, "text/plain; charset=UTF-8", "Not found\n"};
}

// One service the server stands in for.
class Role {
public:
    virtual ~Role() = default;
    // The reply to a GET of the (percent-decoded) path, or nothing when the path is not this role's.
    // Called from several connection threads at once.
    virtual std::optional<Reply> get(const std::string& path) const = 0;
};

} // namespace server
