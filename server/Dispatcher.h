#pragma once

#include "Role.h"

#include <memory>
#include <vector>

namespace httplib {
class Server;
}

namespace server {

// Hands each request to the roles in the order they were added; a path no role claims, and an
// HTTP method that no role takes, is 404. A POST body over 64 KiB is 413 before any role sees it,
// and one that cannot be read as it came (a multipart form, a coding that does not decode, one
// cut short) 400; a body not read to its end closes the connection after the reply.
class Dispatcher {
public:
    void add(std::unique_ptr<Role> role);
    // The server keeps references to this dispatcher, which must outlive it.
    void install(httplib::Server& server);

private:
    Reply answer(std::optional<Reply> (Role::*method)(const Request&), const Request& request) const;

    std::vector<std::unique_ptr<Role>> m_roles;
};

} // namespace server
