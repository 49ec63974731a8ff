/*
 * Holds one dispatcher and feed in a function-local static, which serveRoles must set up before
 * serveInput sends inputs through it.
 */
#include "ServedRoles.h"

#include <string>

namespace fuzz {

namespace {

struct ServedRoles {
    server::Dispatcher dispatcher;
    HttpRequestFeed feed;
};

ServedRoles& served() {
    static ServedRoles roles;
    return roles;
}

} // namespace

HttpRequestFeed& serveRoles(const RoleSetUp& addRoles) {
    ServedRoles& roles = served();
    if (addRoles)
        addRoles(roles.dispatcher, roles.feed);
    roles.dispatcher.install(roles.feed);
    return roles.feed;
}

void serveInput(const std::uint8_t* data, std::size_t size) {
    // The stream inside serve only refers to this temporary string, which lives until serve
    // returns.
    served().feed.serve(std::string(reinterpret_cast<const char*>(data), size));
}

} // namespace fuzz
