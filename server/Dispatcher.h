#pragma once

#include "Role.h"

#include <memory>
#include <vector>

namespace httplib {
class Server;
}

namespace server {

// Hands each request to the roles in the order they were added; a path no role claims is 404.
class Dispatcher {
public:
    void add(std::unique_ptr<Role> role);
    // The server keeps references to this dispatcher, which must outlive it.
    void install(httplib::Server& server) const;

private:
    Reply answer(const std::string& path) const;

    std::vector<std::unique_ptr<Role>> m_roles;
};

} // namespace server
