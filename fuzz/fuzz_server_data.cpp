// The stand-in conference data server: whatever a client sends, the server reads its requests
// and answers each, from the demonstration's folder.

#include "DataRole.h"
#include "FuzzInput.h"
#include "ServedRoles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::serveRoles([](server::Dispatcher& dispatcher, httplib::Server&) {
        dispatcher.add(std::make_unique<server::DataRole>(QUILLON_SOURCE "/assets/server-demo",
                                                          "/clients/mobile/quillon/2012/"));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::serveInput(data, size);
    return 0;
}
