#include "RequestStream.h"

#include "RequestBoundary.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

namespace server {

namespace {

using namespace std::chrono_literals;

// How soon a wait notices that the server stops.
constexpr auto kStopCheck = 50ms;
// What one receive asks for once the bytes handed over are read.
constexpr std::size_t kReceiveChunk = 4096;

using AddressOf = int (*)(int, sockaddr*, socklen_t*);

void numericAddress(int socket, AddressOf addressOf, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (addressOf(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host, service,
                      sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host;
    port = std::atoi(service);
}

} // namespace

RequestStream::RequestStream(int socket, std::string received, std::function<bool()> stopping,
                             Clock::duration writeWait)
    : m_socket(socket)
    , m_stopping(std::move(stopping))
    , m_writeWait(writeWait)
    , m_buffer(std::move(received)) {}

void RequestStream::beginRequest(Clock::time_point deadline, std::size_t bytes) {
    m_readDeadline = deadline;
    m_bytesLeft = bytes;
    m_overran = false;
}

bool RequestStream::nextRequestArrived(Clock::duration wait) {
    m_buffer.erase(0, m_bufferBegin);
    m_bufferBegin = 0;
    if (m_buffer.empty() && waitFor(POLLIN, Clock::now() + wait)) {
        m_buffer.resize(kReceiveChunk);
        const ssize_t received = ::recv(m_socket, m_buffer.data(), m_buffer.size(), MSG_DONTWAIT);
        m_buffer.resize(static_cast<std::size_t>(std::max<ssize_t>(received, 0)));
    }
    RequestBoundary boundary;
    boundary.update(m_buffer);
    return boundary.whole();
}

std::string RequestStream::takeUnread() {
    std::string unread = m_buffer.substr(m_bufferBegin);
    m_buffer.clear();
    m_bufferBegin = 0;
    return unread;
}

bool RequestStream::is_readable() const {
    return m_bufferBegin < m_buffer.size() || (m_bytesLeft > 0 && waitFor(POLLIN, m_readDeadline));
}

bool RequestStream::is_writable() const {
    return waitFor(POLLOUT, Clock::now() + m_writeWait);
}

ssize_t RequestStream::read(char* ptr, size_t size) {
    if (m_bytesLeft == 0) {
        m_overran = true;
        return -1;
    }
    if (m_bufferBegin == m_buffer.size()) {
        if (!waitFor(POLLIN, m_readDeadline)) {
            m_overran = !m_stopping();
            return -1;
        }
        m_buffer.resize(kReceiveChunk);
        ssize_t received = 0;
        do
            received = ::recv(m_socket, m_buffer.data(), m_buffer.size(), 0);
        while (received < 0 && errno == EINTR);
        m_buffer.resize(static_cast<std::size_t>(std::max<ssize_t>(received, 0)));
        m_bufferBegin = 0;
        if (received <= 0)
            return received;
    }
    const std::size_t taken = std::min({size, m_buffer.size() - m_bufferBegin, m_bytesLeft});
    std::memcpy(ptr, m_buffer.data() + m_bufferBegin, taken);
    m_bufferBegin += taken;
    m_bytesLeft -= taken;
    return static_cast<ssize_t>(taken);
}

// Never blocks in the send itself, so that the wait for the client is the one above.
ssize_t RequestStream::write(const char* ptr, size_t size) {
    for (;;) {
        if (!is_writable())
            return -1;
        const ssize_t sent = ::send(m_socket, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return sent;
    }
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    numericAddress(m_socket, ::getpeername, ip, port);
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
    numericAddress(m_socket, ::getsockname, ip, port);
}

bool RequestStream::waitFor(short events, Clock::time_point until) const {
    pollfd watched{m_socket, events, 0};
    while (!m_stopping()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left <= 0ms)
            return false;
        const int ready = ::poll(
            &watched, 1, static_cast<int>(std::min<std::chrono::milliseconds>(left, kStopCheck).count()));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

} // namespace server
