#pragma once

#include "Outcome.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace streettiles {
class OffscreenPainting;
class TileStore;
} // namespace streettiles

namespace server {

// The map tile service: GET /tiles/{z}/{x}/{y}.png?key=KEY answers the tile of the built-in
// street data as a 256 × 256 PNG (…{y}@2x.png: 512 × 512, for displays of twice the density) with an entity
// tag and a lifetime of a day, and 304 to a request that names the tag. A wrong or missing key is 403, a tile
// off the scale 404. Tiles once drawn are kept in memory, within a bound, so that a repeated request costs no
// drawing.
class TileRole {
public:
    // The access key as the app stores it, URL-encoded. Made on the main thread, before the
    // connection threads start: drawing needs a Qt application, which this makes when needed.
    // Fails with the problem in one line when the built-in street data cannot be read.
    static platform::Outcome<std::unique_ptr<TileRole>, std::string> start(const std::string& storedKey);
    ~TileRole();
    TileRole(const TileRole&) = delete;
    TileRole& operator=(const TileRole&) = delete;

    // Claims every path under /tiles/, so it goes in before the dispatcher's catch-all. The server
    // keeps references to this role, which must outlive it.
    void install(httplib::Server& server) const;

private:
    TileRole(std::string key, std::unique_ptr<streettiles::OffscreenPainting> painting,
             std::unique_ptr<streettiles::TileStore> store);

    // The key as a request carries it once its query is decoded.
    const std::string m_key;
    const std::unique_ptr<streettiles::OffscreenPainting> m_painting;
    const std::unique_ptr<streettiles::TileStore> m_store;
};

} // namespace server
