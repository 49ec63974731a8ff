#pragma once

#include "Role.h"

namespace httplib {
struct Response;
}

namespace server {

// Gives the library the reply to send, exactly as the role made it.
void respond(httplib::Response& response, Reply reply);

} // namespace server
