#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <httplib.h>
#include <string>

namespace server {

// One client connection as the HTTP library reads and writes it while a request is answered:
// the bytes of the request that have arrived already, then the socket, with an allowance of
// time and bytes for reading the request, so that a client that sends half a request, or a
// byte now and then, cannot hold the connection's worker beyond that; and a limit on each wait
// for the client to take more of the reply. Every wait ends early once `stopping` says the
// server stops.
class RequestStream final : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    RequestStream(int socket, std::string received, std::function<bool()> stopping,
                  Clock::duration writeWait);

    // Starts the allowance of the request that has begun.
    void beginRequest(Clock::time_point deadline, std::size_t bytes);
    // Whether reading the current request ran out of its allowance (the connection is then of no
    // further use).
    bool overran() const { return m_overran; }
    // Whether the next request has arrived whole, waiting at most `wait` for the first of its
    // bytes to come.
    bool nextRequestArrived(Clock::duration wait);
    // The bytes received and not read yet: the beginning of the next request, if any.
    std::string takeUnread();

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
    Clock::duration m_writeWait;
    Clock::time_point m_readDeadline;
    std::size_t m_bytesLeft = 0;
    bool m_overran = false;
    // Bytes received but not read yet: the library reads a request line byte by byte.
    std::string m_buffer;
    std::size_t m_bufferBegin = 0;
};

} // namespace server
