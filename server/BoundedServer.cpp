#include "BoundedServer.h"

#include "RequestStream.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server {

namespace {

using namespace std::chrono_literals;

// Connections served at once. A waiting connection costs a thread that sleeps, so there are
// plenty: far more than the app, a test or a benchmark opens at a time, and enough that clients
// holding connections open leave room for the others.
constexpr std::size_t kWorkers = 128;
// Any client on this machine sends a whole request in well under a millisecond; a client that
// takes longer is sending half a request or trickling it.
constexpr auto kRequestTime = 3s;
// The most a request may send, head and body; the roles refuse bodies far smaller than this, and
// this keeps a body without a length (sent in chunks) from filling the memory first.
constexpr std::size_t kRequestBytes = std::size_t{1024} * 1024;
// Silence allowed before the first request and between two, and the requests one connection may
// send: a client keeps its connection while it is busy and gives its worker back when it is not.
constexpr time_t kIdleSeconds = 5;
constexpr std::size_t kRequestsPerConnection = 1000;
// Connections the system holds for the server before it takes them. The library asks for 5, and
// a burst of connections beyond that (a benchmark's, a test's) is left to retry a second later.
constexpr int kPendingConnections = 256;

} // namespace

BoundedServer::BoundedServer() {
    new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    // Only named in the replies' Keep-Alive header; the loop below keeps to them.
    set_keep_alive_timeout(kIdleSeconds);
    set_keep_alive_max_count(kRequestsPerConnection);
}

int BoundedServer::bindTo(const std::string& host, int port) {
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // Listening again on a listening socket only changes how many connections may wait.
    if (bound >= 0 && ::listen(svr_sock_, kPendingConnections) != 0)
        return -1;
    return bound;
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
    // A reply goes out as its head and then its body: without this the body would wait for the
    // client to acknowledge the head, which it delays by tens of milliseconds.
    const int noDelay = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // stop() closes the listening socket first; the connections follow it.
    RequestStream stream(sock, [this] { return svr_sock_ == INVALID_SOCKET; });
    bool kept = true;
    for (std::size_t served = 0;
         kept && served < kRequestsPerConnection && stream.awaitRequest(std::chrono::seconds(kIdleSeconds));
         ++served) {
        stream.beginRequest(kRequestTime, kRequestBytes);
        const bool last = served + 1 == kRequestsPerConnection || svr_sock_ == INVALID_SOCKET;
        bool closedByClient = false;
        kept = process_request(stream, last, closedByClient, nullptr) && !closedByClient && !stream.overran();
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return kept;
}

} // namespace server
