#pragma once

#include <httplib.h>
#include <string>

namespace fuzz {

// The HTTP server as the stand-in services run it, with no socket: the bytes of one client
// connection go straight to the library's request reading and the handlers installed on it,
// and the replies are counted and dropped.
class HttpRequestFeed : public httplib::Server {
public:
    // Serves every request the bytes hold, as one kept-alive connection would send them.
    void serve(const std::string& bytes);
};

} // namespace fuzz
