#include "HttpRequestFeed.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace fuzz {

namespace {

// A connection whose client sent these bytes and then closed its side, or (`keptOpen`) sends
// nothing more for now.
class BytesStream final : public httplib::Stream {
public:
    BytesStream(const std::string& bytes, bool keptOpen)
        : m_bytes(bytes)
        , m_keptOpen(keptOpen) {}

    bool done() const { return m_read == m_bytes.size(); }
    bool askedBeyond() const { return m_askedBeyond; }
    bool is_readable() const override { return !done(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        if (done() && m_keptOpen) {
            m_askedBeyond = true;
            return -1;
        }
        const std::size_t n = std::min(size, m_bytes.size() - m_read);
        std::memcpy(ptr, m_bytes.data() + m_read, n);
        m_read += n;
        return static_cast<ssize_t>(n);
    }
    // The library writes each reply's status line and head in one piece, its body apart.
    ssize_t write(const char* ptr, size_t size) override {
        const std::string_view written(ptr, size);
        if (written.rfind("HTTP/1.1 5", 0) == 0) {
            std::fprintf(stderr, "a reply of the server's own failure: %.*s\n",
                         static_cast<int>(std::min<std::size_t>(size, 200)), ptr);
            std::abort();
        }
        return static_cast<ssize_t>(size);
    }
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
    const std::string& m_bytes;
    const bool m_keptOpen;
    std::size_t m_read = 0;
    bool m_askedBeyond = false;
};

} // namespace

void HttpRequestFeed::serve(const std::string& bytes) {
    BytesStream stream(bytes, false);
    bool closed = false;
    // As many requests as a connection is allowed before it is closed.
    for (int served = 0; served < 1000 && !stream.done() && !closed; ++served) {
        if (!process_request(stream, false, closed, nullptr))
            break;
    }
}

bool HttpRequestFeed::servesWithin(const std::string& bytes) {
    BytesStream stream(bytes, true);
    bool closed = false;
    process_request(stream, false, closed, nullptr);
    return !stream.askedBeyond();
}

} // namespace fuzz
