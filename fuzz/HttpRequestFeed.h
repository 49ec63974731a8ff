#pragma once

#include <httplib.h>
#include <string>

namespace fuzz {

// The HTTP server as the stand-in services run it, with no socket: the bytes of one client
// connection go straight to the library's request reading and the handlers installed on it,
// and the replies are looked at and dropped. A reply with a status of 500 or more stops the run:
// a role answers whatever a client sends with an answer of its own.
class HttpRequestFeed : public httplib::Server {
public:
    // Serves every request the bytes hold, as one kept-alive connection would send them.
    void serve(const std::string& bytes);
    // Serves the first request the bytes hold, from a client that then sends nothing more;
    // false when reading it asked for a byte beyond them.
    bool servesWithin(const std::string& bytes);
};

} // namespace fuzz
