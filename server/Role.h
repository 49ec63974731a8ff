#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct Reply {
    Reply() = default;
    Reply(int status, std::string contentType, std::string body, std::string contentEncoding = {},
          std::string vary = {})
        : status(status)
        , contentType(std::move(contentType))
        , body(std::move(body))
        , contentEncoding(std::move(contentEncoding))
        , vary(std::move(vary)) {}

    int status = 200;
    std::string contentType;
    std::string body;
    std::string contentEncoding; // how the body is coded ("gzip"); empty when it is as it is
    std::string vary;            // the request headers the reply depends on, when any
};

inline Reply notFound() {
    return {404, "text/plain; charset=UTF-8", "Not found\n"};
}

// What a role sees of a request.
struct Request {
    std::string path;                                       // percent-decoded
    std::vector<std::pair<std::string, std::string>> query; // decoded
    std::string contentType;                                // as sent; empty when none
    std::string acceptEncoding;                             // as sent; empty when none
    std::string body;                                       // a POST's body, whole
    // The value of the query field of that name; empty when it is not there.
    std::string queryValue(const std::string& name) const {
        for (const auto& [field, value] : query) {
            if (field == name)
                return value;
        }
        return {};
    }
};

// One service the server stands in for. Each method is the reply to a request of that HTTP method,
// or nothing when the path is not this role's. Called from several connection threads at once.
class Role {
public:
    virtual ~Role() = default;
    virtual std::optional<Reply> get(const Request&) { return std::nullopt; }
    virtual std::optional<Reply> post(const Request&) { return std::nullopt; }
};

} // namespace server
