// The stand-in survey service: whatever a client sends, the server reads its requests and
// answers each, validating badge numbers and storing surveys in a store of its own.

#include "FuzzInput.h"
#include "ServedRoles.h"
#include "SurveyRole.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::serveRoles([](server::Dispatcher& dispatcher, httplib::Server&) {
        // A badge list or store that cannot be had stops the run, saying why.
        auto badges = server::BadgeList::load(QUILLON_SOURCE "/assets/server-demo/badges.txt").value();
        auto store = surveys::SurveyStore::open(fuzz::scratchFolder().toStdString() + "/surveys.db").value();
        dispatcher.add(std::make_unique<server::SurveyRole>(std::move(badges), std::move(store)));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::serveInput(data, size);
    return 0;
}
