// Where the stand-in server's waiting room finds that a request has arrived whole, against the
// HTTP library's own reading of it: once the room hands a request on, the library reads no byte
// beyond what arrived, and the end is the same however the bytes come in.

#include "FuzzInput.h"
#include "RequestBoundary.h"
#include "ServedRoles.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

fuzz::HttpRequestFeed* g_feed = nullptr;

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Bodies are read by the dispatcher, whatever role a request is for: no role is needed.
    g_feed = &fuzz::serveRoles({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Byte by byte, as the slowest client sends: the first point where the request is whole.
    server::RequestBoundary arriving;
    std::optional<std::size_t> end;
    for (std::size_t n = 1; n <= bytes.size() && !end; ++n) {
        arriving.update(std::string_view(bytes).substr(0, n));
        if (arriving.whole())
            end = n;
    }
    server::RequestBoundary atOnce;
    atOnce.update(bytes);
    if (atOnce.whole() != end.has_value())
        fault("the request's end depends on how its bytes arrive");
    if (end && !g_feed->servesWithin(bytes.substr(0, *end)))
        fault("the library reads beyond the end of a request that was taken for whole");
    return 0;
}
