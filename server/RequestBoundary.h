#pragma once

#include <cstddef>
#include <string_view>

namespace server {

// Where the first request of a connection ends, found as its bytes arrive, by the rules the HTTP
// library reads a request with: the head up to its first empty line, then the body that its
// method and headers call for (none; a length; chunks up to the last; or all up to the client's
// end). A connection can so wait for its whole request without a thread, and the library,
// handed the bytes, reads no further than they go. Each byte is looked at about once, however
// the bytes arrive. Where the bytes cannot tell how far the library reads (a framing header
// written with percent escapes, which the library decodes), the request ends with the
// connection only.
class RequestBoundary {
public:
    // The connection's bytes from the request's first: those given before, and any more.
    void update(std::string_view received);
    // The library reads no byte beyond those given.
    bool whole() const { return m_phase == Phase::Whole; }
    // The head has arrived and asks for "100 Continue" before its body is sent.
    bool awaitsContinue() const { return m_awaitsContinue; }

private:
    enum class Phase { Head, Length, ChunkSize, ChunkData, ChunkEnd, LastChunk, UntilClosed, Whole };

    void readHead(std::string_view head);
    // The line that begins at the cursor, once its line feed has arrived; the cursor moves past it.
    bool nextLine(std::string_view received, std::string_view& line);

    Phase m_phase = Phase::Head;
    std::size_t m_cursor = 0;  // where the part being read begins
    std::size_t m_scanned = 0; // how far the end of that part has been looked for
    std::size_t m_partEnd = 0; // where a body of known length, or a chunk's data, ends
    bool m_awaitsContinue = false;
};

} // namespace server
