/*
 * Runs the HTTP library's request handling over a byte string instead of a socket. serve wraps the
 * string in an in-memory stream; process_request reads from it and writes replies that the stream
 * drops, until the bytes run out, a call fails, closing is flagged or 1000 requests have run.
 */
#include "HttpRequestFeed.h"

#include <algorithm>
#include <cstring>

namespace fuzz {

namespace {

// A connection whose client sent these bytes and then closed its side.
class BytesStream final : public httplib::Stream {
public:
    explicit BytesStream(const std::string& bytes)
        : m_bytes(bytes) {}

    bool done() const { return m_read == m_bytes.size(); }
    bool is_readable() const override { return !done(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        // Clamped to what is left; at the end n is 0, which stands for the closed connection.
        const std::size_t n = std::min(size, m_bytes.size() - m_read);
        std::memcpy(ptr, m_bytes.data() + m_read, n);
        m_read += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char*, size_t size) override { return static_cast<ssize_t>(size); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8412;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

private:
    // A reference, so the string must outlive the stream, as it does in serve.
    const std::string& m_bytes;
    std::size_t m_read = 0;
};

} // namespace

void HttpRequestFeed::serve(const std::string& bytes) {
    BytesStream stream(bytes);
    bool closed = false;
    // As many requests as a connection is allowed before it is closed.
    for (int served = 0; served < 1000 && !stream.done() && !closed; ++served) {
        if (!process_request(stream, false, closed, nullptr))
            break;
    }
}

} // namespace fuzz
