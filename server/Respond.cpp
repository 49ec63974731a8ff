#include "Respond.h"

#include <httplib.h>
#include <memory>

namespace server {

// A reply given with its length goes out as it is. Its body given whole, the library would code a
// text reply itself, anew for every request, in what the client accepts: with Brotli at its
// slowest, seconds for each megabyte.
void respond(httplib::Response& response, Reply reply) {
    response.status = reply.status;
    if (!reply.contentEncoding.empty())
        response.set_header("Content-Encoding", reply.contentEncoding);
    if (!reply.vary.empty())
        response.set_header("Vary", reply.vary);
    if (reply.body.empty()) {
        response.set_content(std::string(), reply.contentType);
        return;
    }
    const auto body = std::make_shared<const std::string>(std::move(reply.body));
    response.set_content_provider(body->size(), reply.contentType,
                                  [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      return sink.write(body->data() + offset, length);
                                  });
}

} // namespace server
