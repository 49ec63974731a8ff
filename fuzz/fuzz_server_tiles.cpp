// The stand-in map tile service: whatever a client sends, the server reads its requests and
// answers each, drawing the tiles asked for with the right key.

#include "Dispatcher.h"
#include "FuzzInput.h"
#include "HttpRequestFeed.h"
#include "TileRole.h"

#include <cstdio>

namespace {

fuzz::HttpRequestFeed* g_feed = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static server::Dispatcher dispatcher;
    static fuzz::HttpRequestFeed feed;
    static server::TileRole::Started tiles = server::TileRole::start("Qk9%2BdemoKey%2Fquillon2012%3D%3D1");
    if (!tiles.role) {
        std::fprintf(stderr, "%s\n", tiles.problem.c_str());
        std::abort();
    }
    tiles.role->install(feed);
    dispatcher.install(feed);
    g_feed = &feed;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    g_feed->serve(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
