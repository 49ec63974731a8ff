#include "BoundedServer.h"

#include "RequestStream.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server {

namespace {

// Requests answered at once. A worker only ever has a whole request before it, so these are
// for replies that take a while to send (a large file to a client that reads it slowly).
constexpr std::size_t kWorkers = 128;
// The most a request may send, head and body; the roles refuse bodies far smaller than this, and
// this keeps a body without a length (sent in chunks) from filling the memory first.
constexpr std::size_t kRequestBytes = std::size_t{1024} * 1024;
// How long a worker waits for the next request of a connection it has answered, before the
// connection goes back to the room: about what a busy client on this machine takes to send it.
constexpr auto kNextRequestWait = std::chrono::milliseconds(1);
// The requests one connection may send: a client keeps its connection while it is busy.
constexpr std::size_t kRequestsPerConnection = 1000;
// Connections the system holds for the server before it takes them. The library asks for 5, and
// a burst of connections beyond that (a benchmark's, a test's) is left to retry a second later.
constexpr int kPendingConnections = 256;

// Whether the reply to the request this worker answers tells its client that the connection
// closes.
thread_local bool t_replyCloses = false;

void closeSocket(int socket) {
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

} // namespace

BoundedServer::BoundedServer(ClientLimits limits)
    : m_limits(limits)
    , m_workers(kWorkers)
    , m_room(limits, kRequestBytes, [this](ClientConnection connection) {
        m_workers.enqueue(
            [this, connection = std::move(connection)]() mutable { answer(std::move(connection)); });
    }) {
    // The library's own pool only takes each new connection into the room, in the order they came.
    new_task_queue = [] { return new httplib::ThreadPool(1); };
    // Only named in the replies' Keep-Alive header, in whole seconds; the room keeps to the limit.
    set_keep_alive_timeout(static_cast<time_t>((limits.idle.count() + 999) / 1000));
    set_keep_alive_max_count(kRequestsPerConnection);
    set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        t_replyCloses = response.get_header_value("Connection") == "close";
    });
}

BoundedServer::~BoundedServer() {
    stop();
}

int BoundedServer::bindTo(const std::string& host, int port) {
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // Listening again on a listening socket only changes how many connections may wait.
    if (bound >= 0 && ::listen(svr_sock_, kPendingConnections) != 0)
        return -1;
    return bound;
}

void BoundedServer::stop() {
    if (m_stopped)
        return;
    m_stopped = true;
    httplib::Server::stop();
    m_room.stop();
    m_workers.shutdown();
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
    // A reply goes out as its head and then its body: without this the body would wait for the
    // client to acknowledge the head, which it delays by tens of milliseconds.
    const int noDelay = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    m_room.enter({sock, {}, {}, {}, false, 0});
    return true;
}

void BoundedServer::answer(ClientConnection connection) {
    RequestStream stream(
        connection.socket, std::move(connection.received), [this] { return stopping(); }, m_limits.write);
    for (;;) {
        stream.beginRequest(connection.requestBegan + m_limits.request, kRequestBytes);
        const bool last = connection.served + 1 == kRequestsPerConnection || stopping();
        bool closedByClient = false;
        // The room has told the client to go on already; the library would tell it again.
        const auto setUp = [continued = connection.continued](httplib::Request& request) {
            if (continued)
                request.headers.erase("Expect");
        };
        t_replyCloses = false;
        const bool kept = process_request(stream, last, closedByClient, setUp) && !closedByClient &&
                          !stream.overran() && !t_replyCloses && !last && !stopping();
        if (!kept) {
            closeSocket(connection.socket);
            return;
        }
        ++connection.served;
        connection.continued = false;
        // A client that keeps its connection busy sends its next request at once: answered here,
        // it saves two trips between threads.
        if (!stream.nextRequestArrived(kNextRequestWait))
            break;
        connection.requestBegan = RequestStream::Clock::now();
    }
    connection.received = stream.takeUnread();
    m_room.enter(std::move(connection));
}

} // namespace server
