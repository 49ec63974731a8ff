#pragma once

#include "ClientLimits.h"
#include "WaitingRoom.h"

#include <httplib.h>

namespace server {

// The HTTP server with bounds on what one client can hold. A connection waits for its next
// request in the waiting room, without a thread, and only a request that has arrived whole
// goes to one of a fixed number of workers; so clients that send half a request, or a byte now
// and then, cost a few bytes each and leave the workers to everyone else. A request has the
// request limit from its first byte to arrive whole, a connection the idle limit of silence
// between requests, and a bounded number of requests; a reply that tells its client that the
// connection closes closes it. A worker waiting for its client notices a stop within a
// twentieth of a second, so that nothing holds a stop up.
class BoundedServer : public httplib::Server {
public:
    explicit BoundedServer(ClientLimits limits);
    ~BoundedServer() override;
    BoundedServer(const BoundedServer&) = delete;
    BoundedServer& operator=(const BoundedServer&) = delete;

    // Binds to the port (0: a free one) and returns it; -1 when it cannot.
    int bindTo(const std::string& host, int port);
    // Stops listening, closes the waiting connections and waits for the replies under way.
    void stop();

private:
    // Runs on the library's accepting thread: the new connection goes to the waiting room.
    bool process_and_close_socket(socket_t sock) override;
    // Runs on a worker: answers the request that has arrived, and sends the connection back to
    // the room to wait for its next.
    void answer(ClientConnection connection);
    bool stopping() const { return svr_sock_ == INVALID_SOCKET; }

    const ClientLimits m_limits;
    httplib::ThreadPool m_workers;
    WaitingRoom m_room;
    bool m_stopped = false;
};

} // namespace server
