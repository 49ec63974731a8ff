#pragma once

#include <chrono>

namespace server {

// What the server allows one client in time. A client on this machine sends a whole request in
// well under a millisecond and takes a reply as fast as it comes; the defaults leave room for a
// slow machine and a person typing a request by hand.
struct ClientLimits {
    // To send a request whole, head and body, from its first byte.
    std::chrono::milliseconds request{3000};
    // Silence before the first request of a connection and between two.
    std::chrono::milliseconds idle{5000};
    // For the client to take more of a reply before the server gives up on it.
    std::chrono::milliseconds write{5000};
};

} // namespace server
