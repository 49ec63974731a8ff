/*
 * Holds idle and half-received connections on one thread, using epoll, until a request is whole,
 * and then gives the connection to the handover callback. Other threads only put connections in
 * the inbox and signal an eventfd; the room's thread takes them from there, admits them, reads
 * what has arrived and closes those past their deadline. Each waiting connection is in a list
 * ordered by arrival, with an index by socket, a count per address and a byte total beside it.
 * These four change together, on admission and in `leave`, the one way out.
 */
#include "WaitingRoom.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstdint>
#include <netinet/in.h>
#include <string_view>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server {

namespace {

using Clock = ClientConnection::Clock;

// Far more than one client opens to a server (a phone some six, a benchmark 32), and enough in
// all that a crowd from a few addresses leaves room for the rest.
constexpr std::size_t kPerAddress = 64;
// Eight addresses at their limit of 64 fill the room.
constexpr std::size_t kConnections = 512;
// What the waiting requests may hold in all, far beyond what any number of real clients send.
constexpr std::size_t kBytes = std::size_t{64} << 20;
// One chunk is read per event. Epoll reports a socket again while bytes remain, so a fast sender
// takes turns with the others.
constexpr std::size_t kReceiveChunk = std::size_t{64} << 10;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr std::string_view kTimedOut =
    "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

void closeSocket(int socket) {
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

// A short text that the socket takes at once, or nothing: the room never waits for a client.
void tell(int socket, std::string_view text) {
    [[maybe_unused]] const ssize_t sent =
        ::send(socket, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

// Empty when the peer cannot be determined. Such connections then count as one address and share
// its limit.
std::string peerAddress(int socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    char text[INET6_ADDRSTRLEN] = {};
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    const void* bytes =
        address.ss_family == AF_INET6
            ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr)
            : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&address)->sin_addr);
    return ::inet_ntop(address.ss_family, bytes, text, sizeof text) ? text : "";
}

} // namespace

// The thread starts last, once the eventfd is registered and every member it uses exists.
WaitingRoom::WaitingRoom(ClientLimits limits, std::size_t requestBytes, Handover handover)
    : m_limits(limits)
    , m_requestBytes(requestBytes)
    , m_handover(std::move(handover))
    , m_events(::epoll_create1(EPOLL_CLOEXEC))
    , m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    epoll_event event{};
    event.events = EPOLLIN;
    // The eventfd is never in m_bySocket, so its events wake the loop and are then passed over.
    event.data.fd = m_wake;
    ::epoll_ctl(m_events, EPOLL_CTL_ADD, m_wake, &event);
    m_thread = std::thread([this] { run(); });
}

WaitingRoom::~WaitingRoom() {
    stop();
    ::close(m_events);
    ::close(m_wake);
}

// Takes over the socket. The flag is checked and the connection queued under one lock, so a
// connection is either seen by the room's thread or closed here. The handover callback may call
// this, since the thread does not hold the lock then.
void WaitingRoom::enter(ClientConnection connection) {
    {
        const std::lock_guard lock(m_inboxMutex);
        if (!m_stopping) {
            m_inbox.push_back(std::move(connection));
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
            return;
        }
    }
    closeSocket(connection.socket);
}

// May be called again, as the destructor does; the second call finds no thread to join. It must
// not be called from the handover callback, because that runs on the thread being joined.
void WaitingRoom::stop() {
    {
        const std::lock_guard lock(m_inboxMutex);
        m_stopping = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
}

void WaitingRoom::run() {
    std::array<epoll_event, 64> ready{};
    std::vector<ClientConnection> arrived;
    for (;;) {
        const int count =
            ::epoll_wait(m_events, ready.data(), static_cast<int>(ready.size()), untilNextDeadline());
        {
            const std::lock_guard lock(m_inboxMutex);
            if (m_stopping)
                break;
            arrived.swap(m_inbox);
            // One read sets the counter back to zero, however many connections were signalled. The
            // eventfd does not block, so the read also returns at once when a socket or a deadline
            // caused the wake.
            std::uint64_t woken = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_wake, &woken, sizeof woken);
        }
        for (ClientConnection& connection : arrived)
            admit(std::move(connection));
        arrived.clear();
        for (int i = 0; i < count; ++i) {
            // The connection may have left since epoll reported it, for instance to make room for
            // a newcomer just admitted, so it is looked up again.
            const auto found = m_bySocket.find(ready[static_cast<std::size_t>(i)].data.fd);
            if (found != m_bySocket.end())
                receive(found->second);
        }
        // Deadlines come after reading, so a request completed in this round is handed over even
        // if its time has just run out.
        const auto now = Clock::now();
        for (auto place = m_waiting.begin(); place != m_waiting.end();) {
            // Taken first, because closing erases the list entry and makes `place` invalid.
            const auto next = std::next(place);
            if (place->deadline <= now) {
                // A connection that was merely idle is closed without a reply; only a begun
                // request is told of the timeout.
                if (!place->connection.received.empty())
                    tell(place->connection.socket, kTimedOut);
                close(place);
            }
            place = next;
        }
    }
    while (!m_waiting.empty())
        close(m_waiting.begin());
    // Connections queued after the last swap were never admitted, so they are closed directly.
    const std::lock_guard lock(m_inboxMutex);
    for (const ClientConnection& connection : m_inbox)
        closeSocket(connection.socket);
    m_inbox.clear();
}

void WaitingRoom::admit(ClientConnection connection) {
    if (connection.address.empty())
        connection.address = peerAddress(connection.socket);
    // Runs before the newcomer is added, so it can never be the one chosen to give way.
    makeRoomFor(connection.address);
    const auto now = Clock::now();
    const bool begun = !connection.received.empty();
    if (begun)
        connection.requestBegan = now;
    // Copied now, because the connection is moved from in the next line.
    const int socket = connection.socket;
    m_waiting.push_back({std::move(connection), {}, begun ? now + m_limits.request : now + m_limits.idle});
    const Place place = std::prev(m_waiting.end());
    m_bySocket[socket] = place;
    ++m_perAddress[place->connection.address];
    m_bytes += place->connection.received.size();
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = socket;
    if (::epoll_ctl(m_events, EPOLL_CTL_ADD, socket, &event) != 0)
        close(place);
    else if (begun)
        judge(place);
}

void WaitingRoom::receive(Place place) {
    ClientConnection& connection = place->connection;
    std::array<char, kReceiveChunk> chunk;
    // Never reads past the request limit. It is not zero either, since a connection that reaches
    // the limit is handed over at once; a read of zero bytes would look like the client's end of
    // sending.
    const std::size_t wanted = std::min(chunk.size(), m_requestBytes - connection.received.size());
    const ssize_t received = ::recv(connection.socket, chunk.data(), wanted, MSG_DONTWAIT);
    // Nothing to read after all, or an interrupted call, leaves the connection waiting. Other
    // errors close it.
    if (received < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            close(place);
        return;
    }
    if (received == 0) {
        // The client has sent all it will: its reading ends there, and nothing is left to wait for.
        if (connection.received.empty())
            close(place);
        else
            handOver(place);
        return;
    }
    // The first byte replaces the idle deadline with the request deadline. Later bytes do not
    // extend it, so sending slowly gains no time.
    if (connection.received.empty()) {
        connection.requestBegan = Clock::now();
        place->deadline = connection.requestBegan + m_limits.request;
    }
    connection.received.append(chunk.data(), static_cast<std::size_t>(received));
    m_bytes += static_cast<std::size_t>(received);
    // Over the bound in bytes, the connection that holds the most gives way.
    while (m_bytes > kBytes) {
        const Place largest =
            std::max_element(m_waiting.begin(), m_waiting.end(), [](const auto& a, const auto& b) {
                return a.connection.received.size() < b.connection.received.size();
            });
        // Noted before closing, since `place` is invalid afterwards if it was the largest and must
        // not be judged.
        const bool itself = largest == place;
        close(largest);
        if (itself)
            return;
    }
    judge(place);
}

// May take the connection out of the room, so callers must not use `place` afterwards.
void WaitingRoom::judge(Place place) {
    ClientConnection& connection = place->connection;
    place->boundary.update(connection.received);
    if (place->boundary.whole() || connection.received.size() >= m_requestBytes) {
        handOver(place);
    } else if (place->boundary.awaitsContinue() && !connection.continued) {
        // Sent once per request; `continued` stops a repeat when more of the body arrives.
        tell(connection.socket, kContinue);
        connection.continued = true;
    }
}

// The socket leaves epoll before its new owner can use or close it, and the caller must then do
// one or the other. An address whose count falls to zero is removed, so m_perAddress lists only
// addresses with waiting connections.
ClientConnection WaitingRoom::leave(Place place) {
    ClientConnection connection = std::move(place->connection);
    ::epoll_ctl(m_events, EPOLL_CTL_DEL, connection.socket, nullptr);
    m_bySocket.erase(connection.socket);
    if (--m_perAddress[connection.address] == 0)
        m_perAddress.erase(connection.address);
    m_bytes -= connection.received.size();
    m_waiting.erase(place);
    return connection;
}

void WaitingRoom::handOver(Place place) {
    m_handover(leave(place));
}

void WaitingRoom::close(Place place) {
    closeSocket(leave(place).socket);
}

// With 64 connections already from this address, its own oldest goes, even if the room has space.
// Otherwise nothing happens below 512 in all; at 512 the address that holds the most loses its
// oldest.
void WaitingRoom::makeRoomFor(const std::string& address) {
    const auto held = m_perAddress.find(address);
    // A copy, because closing the connection may erase the map entry that holds the name.
    std::string crowded = address;
    if (held == m_perAddress.end() || held->second < kPerAddress) {
        if (m_waiting.size() < kConnections)
            return;
        crowded =
            std::max_element(m_perAddress.begin(), m_perAddress.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
    }
    // The list is in order of admission, so the first match has waited longest.
    const auto longest = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const Waiting& waiting) {
        return waiting.connection.address == crowded;
    });
    if (longest != m_waiting.end())
        close(longest);
}

// Returns -1, which makes epoll wait without limit, when nothing is waiting, and 0 for a deadline
// already past. Rounding up matters: 0.4 ms left gives 1, where 0 would make the loop spin until
// the deadline came.
int WaitingRoom::untilNextDeadline() const {
    if (m_waiting.empty())
        return -1;
    const auto next =
        std::min_element(m_waiting.begin(), m_waiting.end(), [](const Waiting& a, const Waiting& b) {
            return a.deadline < b.deadline;
        })->deadline;
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(
        0, std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count()));
}

} // namespace server
