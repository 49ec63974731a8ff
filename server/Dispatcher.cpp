#include "Dispatcher.h"

#include <cstdio>
#include <httplib.h>

namespace server {

void Dispatcher::add(std::unique_ptr<Role> role) {
    roles_.push_back(std::move(role));
}

void Dispatcher::install(httplib::Server& server) const {
    // The pattern matches line breaks too, which a percent-decoded path may hold.
    server.Get(R"([\s\S]*)", [this](const httplib::Request& request, httplib::Response& response) {
        Reply reply = answer(request.path);
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType);
    });
    // One line per request. The target is logged as it was sent, still percent-encoded, so that a
    // decoded line break cannot split the line, and without its query, which may carry a key; one
    // fprintf keeps lines from threads whole.
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        const std::string sent = request.target.substr(0, request.target.find('?'));
        std::fprintf(stderr, "%s %s %d %zu\n", request.method.c_str(), sent.c_str(), response.status,
                     response.body.size());
    });
}

Reply Dispatcher::answer(const std::string& path) const {
    for (const auto& role : roles_) {
        if (auto reply = role->get(path))
            return std::move(*reply);
    }
    return notFound();
}

} // namespace server
