// The stand-in map tile service: whatever a client sends, the server reads its requests and
// answers each, drawing the tiles asked for with the right key.

#include "FuzzInput.h"
#include "ServedRoles.h"
#include "TileRole.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::serveRoles([](server::Dispatcher&, httplib::Server& feed) {
        // Street data that cannot be read stops the run, saying why.
        static const std::unique_ptr<server::TileRole> tiles =
            server::TileRole::start("Qk9%2BdemoKey%2Fquillon2012%3D%3D1").value();
        tiles->install(feed);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::serveInput(data, size);
    return 0;
}
