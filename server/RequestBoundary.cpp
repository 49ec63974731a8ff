#include "RequestBoundary.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <strings.h>

namespace server {

namespace {

constexpr std::string_view kCrLf = "\r\n";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The method, as the library splits the request line: words between spaces, each trimmed of
// blanks, empty words skipped.
std::string_view methodOf(std::string_view requestLine) {
    std::size_t begin = 0;
    while (begin <= requestLine.size()) {
        const std::size_t end = std::min(requestLine.find(' ', begin), requestLine.size());
        std::string_view word = requestLine.substr(begin, end - begin);
        while (!word.empty() && isBlank(word.front()))
            word.remove_prefix(1);
        while (!word.empty() && isBlank(word.back()))
            word.remove_suffix(1);
        if (!word.empty())
            return word;
        begin = end + 1;
    }
    return {};
}

// The first value the head gives each header that decides where the request ends. A value is
// read as the library keeps it: up to a NUL, which ends the C text it is compared as.
struct FramingHeaders {
    std::optional<std::string> contentLength;
    std::optional<std::string> transferEncoding;
    std::optional<std::string> expect;

    void take(std::string_view line) {
        // The library's reading of a header line: blanks at its end dropped, the name up to the
        // first colon, blanks before the value skipped, and a line without a value ignored.
        while (!line.empty() && isBlank(line.back()))
            line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return;
        const std::string_view name = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && isBlank(value.front()))
            value.remove_prefix(1);
        if (value.empty())
            return;
        for (auto [known, kept] :
             {std::pair{"Content-Length", &contentLength}, std::pair{"Transfer-Encoding", &transferEncoding},
              std::pair{"Expect", &expect}}) {
            if (sameName(name, known) && !*kept)
                *kept = std::string(value);
        }
    }
};

bool escaped(const std::string& value) {
    return value.find('%') != std::string::npos;
}

std::size_t addedSaturating(std::size_t a, unsigned long long b) {
    return b > std::numeric_limits<std::size_t>::max() - a ? std::numeric_limits<std::size_t>::max()
                                                           : a + static_cast<std::size_t>(b);
}

} // namespace

void RequestBoundary::update(std::string_view received) {
    for (;;) {
        std::string_view line;
        switch (m_phase) {
        case Phase::Head: {
            // The head ends with the first line that is only a line break, after the request line.
            const std::size_t end = received.find("\n\r\n", m_scanned < 2 ? 0 : m_scanned - 2);
            if (end == std::string_view::npos) {
                m_scanned = received.size();
                return;
            }
            readHead(received.substr(0, end + 3));
            break;
        }
        case Phase::Length:
        case Phase::ChunkData:
            if (received.size() < m_partEnd)
                return;
            m_cursor = m_scanned = m_partEnd;
            m_phase = m_phase == Phase::Length ? Phase::Whole : Phase::ChunkEnd;
            break;
        case Phase::ChunkSize: {
            if (!nextLine(received, line))
                return;
            // Read as the library reads it: strtoul in base 16 over the C text of the line.
            const std::string text(line);
            char* end = nullptr;
            const unsigned long size = std::strtoul(text.c_str(), &end, 16);
            if (end == text.c_str() || size == ULONG_MAX) {
                m_phase = Phase::Whole;
            } else if (size == 0) {
                m_phase = Phase::LastChunk;
            } else {
                m_partEnd = addedSaturating(m_cursor, size);
                m_phase = Phase::ChunkData;
            }
            break;
        }
        case Phase::ChunkEnd:
            if (!nextLine(received, line))
                return;
            m_phase = line == kCrLf ? Phase::ChunkSize : Phase::Whole;
            break;
        case Phase::LastChunk:
            // The library takes no trailers: whatever the line after the last chunk holds ends it.
            if (!nextLine(received, line))
                return;
            m_phase = Phase::Whole;
            break;
        case Phase::UntilClosed:
        case Phase::Whole:
            return;
        }
    }
}

void RequestBoundary::readHead(std::string_view head) {
    const std::size_t requestLineEnd = head.find('\n') + 1;
    std::string_view requestLine = head.substr(0, requestLineEnd);
    if (requestLine.size() >= kCrLf.size() && requestLine.substr(requestLine.size() - 2) == kCrLf)
        requestLine.remove_suffix(2);
    // Lines that do not end with CR LF are skipped, as the library skips them.
    FramingHeaders headers;
    for (std::size_t begin = requestLineEnd; begin < head.size();) {
        const std::size_t end = head.find('\n', begin) + 1;
        const std::string_view headerLine = head.substr(begin, end - begin);
        if (headerLine.size() > kCrLf.size() && headerLine.substr(headerLine.size() - 2) == kCrLf)
            headers.take(headerLine.substr(0, headerLine.size() - 2));
        begin = end;
    }
    m_cursor = m_scanned = head.size();

    const std::string_view method = methodOf(requestLine);
    const bool hasBody = method == "POST" || method == "PUT" || method == "PATCH" || method == "PRI" ||
                         (method == "DELETE" && headers.contentLength);
    if (!hasBody) {
        m_phase = Phase::Whole;
        return;
    }
    // A framing header in escapes is decoded by the library: the bytes cannot tell how far it reads.
    const bool codingEscaped = headers.transferEncoding && escaped(*headers.transferEncoding);
    const bool chunked = headers.transferEncoding && !codingEscaped &&
                         ::strcasecmp(headers.transferEncoding->c_str(), "chunked") == 0;
    if (chunked) {
        m_phase = Phase::ChunkSize;
    } else if (codingEscaped || !headers.contentLength || escaped(*headers.contentLength)) {
        // Without a length, the body is all the client sends until it closes its side.
        m_phase = Phase::UntilClosed;
    } else {
        m_partEnd = addedSaturating(m_cursor, std::strtoull(headers.contentLength->c_str(), nullptr, 10));
        m_phase = m_partEnd == m_cursor ? Phase::Whole : Phase::Length;
    }
    m_awaitsContinue = m_phase != Phase::Whole && headers.expect && !escaped(*headers.expect) &&
                       std::strcmp(headers.expect->c_str(), "100-continue") == 0;
}

bool RequestBoundary::nextLine(std::string_view received, std::string_view& line) {
    const std::size_t end = received.find('\n', std::max(m_scanned, m_cursor));
    if (end == std::string_view::npos) {
        m_scanned = received.size();
        return false;
    }
    line = received.substr(m_cursor, end + 1 - m_cursor);
    m_cursor = m_scanned = end + 1;
    return true;
}

} // namespace server
