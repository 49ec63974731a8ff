#pragma once

#include "Dispatcher.h"
#include "HttpRequestFeed.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace fuzz {

// The set-up that the fuzz targets of the server's roles share: one dispatcher, installed on a
// feed of requests with no socket, made once for the whole run. `addRoles` gives the dispatcher
// the target's roles, and may install handlers of its own on the feed first, before the
// dispatcher's catch-all (none for a target of the request reading alone).
using RoleSetUp = std::function<void(server::Dispatcher& dispatcher, httplib::Server& feed)>;
HttpRequestFeed& serveRoles(const RoleSetUp& addRoles);

// Serves one input of the fuzzer as one client connection to the roles set up.
void serveInput(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
