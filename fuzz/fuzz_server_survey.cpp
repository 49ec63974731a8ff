// The stand-in survey service: whatever a client sends, the server reads its requests and
// answers each, validating badge numbers and storing surveys in a store of its own.

#include "Dispatcher.h"
#include "FuzzInput.h"
#include "HttpRequestFeed.h"
#include "SurveyRole.h"

#include <cstdio>

namespace {

fuzz::HttpRequestFeed* g_feed = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static server::Dispatcher dispatcher;
    static fuzz::HttpRequestFeed feed;
    std::string problem;
    std::optional<server::BadgeList> badges =
        server::BadgeList::load(QUILLON_SOURCE "/assets/server-demo/badges.txt", problem);
    std::unique_ptr<server::SurveyStore> store =
        server::SurveyStore::open(fuzz::scratchFolder().toStdString() + "/surveys.db", problem);
    if (!badges || !store) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    dispatcher.add(std::make_unique<server::SurveyRole>(std::move(*badges), std::move(store)));
    dispatcher.install(feed);
    g_feed = &feed;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    g_feed->serve(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
