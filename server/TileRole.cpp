/*
 * Answers GET requests for map tiles from a store that draws them out of the built-in street data.
 * Starting the role reads that data and decodes the access key; installing it adds one handler to
 * the server. The handler checks the key, then the path, then fetches the tile, and sends either
 * the picture or a bare 304 when the client already holds it.
 */
#include "TileRole.h"

#include "OffscreenPainting.h"
#include "Respond.h"
#include "TileRequest.h"
#include "TileStore.h"

#include <httplib.h>

namespace server {

namespace {

// Some 3,000 tiles of about 20 KB, far more than a visit of the map asks for.
constexpr qsizetype kCacheBytes = 64 << 20;
// 86,400 seconds are 24 hours; "public" lets shared caches keep the tile as well.
constexpr const char* kLifetime = "public, max-age=86400";
constexpr const char* kText = "text/plain; charset=UTF-8";

} // namespace

platform::Outcome<std::unique_ptr<TileRole>, std::string> TileRole::start(const std::string& storedKey) {
    auto painting = std::make_unique<streettiles::OffscreenPainting>();
    auto map = streettiles::readStreetMap(streettiles::builtInStreetData());
    if (!map)
        return platform::Outcome<std::unique_ptr<TileRole>, std::string>::failure(
            "the built-in street data cannot be read: " + map.problem().toStdString());
    auto store = std::make_unique<streettiles::TileStore>(std::move(map).value(), kCacheBytes);
    // The key is decoded once here: a stored "a%2Bb" is kept as "a+b", the form in which the
    // library gives a request's value.
    return std::unique_ptr<TileRole>(
        new TileRole(decodedQueryValue(storedKey), std::move(painting), std::move(store)));
}

// Members are destroyed in reverse order of declaration, so the store goes before the painting.
TileRole::TileRole(std::string key, std::unique_ptr<streettiles::OffscreenPainting> painting,
                   std::unique_ptr<streettiles::TileStore> store)
    : m_key(std::move(key))
    , m_painting(std::move(painting))
    , m_store(std::move(store)) {}

// Defined here because the header only declares the painting and the store, and a unique_ptr needs
// the complete type to delete it.
TileRole::~TileRole() = default;

void TileRole::install(httplib::Server& server) const {
    // The pattern [\s\S] also matches line breaks, which a dot would not, so a decoded path
    // holding one still ends up here.
    server.Get(R"(/tiles/[\s\S]*)", [this](const httplib::Request& request, httplib::Response& response) {
        // The library has decoded the query, so the two keys compare in the same form.
        if (!request.has_param("key") || request.get_param_value("key") != m_key) {
            respond(response, {403, kText, "Wrong or missing access key\n"});
            return;
        }
        // Read after the key check, so a request without the right key gets 403 whether or not its
        // tile exists.
        const auto asked = tileOfPath(request.path);
        if (!asked) {
            respond(response, notFound());
            return;
        }
        // Needed even when the answer is 304, because the entity tag comes with the rendered tile.
        const streettiles::RenderedTile rendered = m_store->tile(asked->tile, asked->scale);
        const std::string etag = rendered.etag.toStdString();
        // Both headers are set before the branch, so a 304 carries the tag and a fresh lifetime
        // too.
        response.set_header("ETag", etag);
        response.set_header("Cache-Control", kLifetime);
        if (namesEntityTag(request.get_header_value("If-None-Match"), etag)) {
            response.status = 304;
            return;
        }
        response.status = 200;
        // The size is passed explicitly because PNG data contains zero bytes.
        response.set_content(rendered.png.constData(), static_cast<std::size_t>(rendered.png.size()),
                             "image/png");
    });
}

} // namespace server
