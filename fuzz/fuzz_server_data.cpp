// The stand-in conference data server: whatever a client sends, the server reads its requests
// and answers each, from the demonstration's folder.

#include "DataRole.h"
#include "Dispatcher.h"
#include "FuzzInput.h"
#include "HttpRequestFeed.h"

namespace {

fuzz::HttpRequestFeed* g_feed = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static server::Dispatcher dispatcher;
    static fuzz::HttpRequestFeed feed;
    dispatcher.add(std::make_unique<server::DataRole>(QUILLON_SOURCE "/assets/server-demo",
                                                      "/clients/mobile/quillon/2012/"));
    dispatcher.install(feed);
    g_feed = &feed;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    g_feed->serve(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
