#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <httplib.h>

namespace server {

// One client connection as the HTTP library reads and writes it, with an allowance of time and
// bytes for reading each request, so that a client sending half a request, or a byte now and
// then, cannot keep the connection's worker for longer than that. Every wait ends early once
// `stopping` says the server stops.
class RequestStream final : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    RequestStream(int socket, std::function<bool()> stopping);

    // Waits at most `idle` for the next request to begin; false when none began, the client
    // closed the connection or the server stops.
    bool awaitRequest(Clock::duration idle);
    // Starts the allowance of the request that has begun.
    void beginRequest(Clock::duration time, std::size_t bytes);
    // Whether reading the current request ran out of its allowance (the connection is then of no
    // further use).
    bool overran() const { return m_overran; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_socket; }

private:
    // Whether the socket is ready for `events` before `until`, in short slices that watch for a
    // stop.
    bool waitFor(short events, Clock::time_point until) const;

    int m_socket;
    std::function<bool()> m_stopping;
    Clock::time_point m_readDeadline;
    std::size_t m_bytesLeft = 0;
    bool m_overran = false;
    // Bytes received but not read yet: the library reads a request line byte by byte.
    std::array<char, 4096> m_buffer{};
    std::size_t m_bufferBegin = 0;
    std::size_t m_bufferEnd = 0;
};

} // namespace server
