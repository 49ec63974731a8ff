#pragma once

#include <httplib.h>

namespace server {

// The HTTP server with bounds on what one client can hold: a fixed number of connections served
// at once (the rest wait their turn), a few seconds to send each request whole, a few seconds of
// silence between requests, and a bounded number of requests per connection. A connection
// waiting for its client notices a stop within a twentieth of a second, so kept-alive
// connections never hold a stop up.
class BoundedServer : public httplib::Server {
public:
    BoundedServer();
    // Binds to the port (0: a free one) and returns it; -1 when it cannot.
    int bindTo(const std::string& host, int port);

private:
    bool process_and_close_socket(socket_t sock) override;
};

} // namespace server
