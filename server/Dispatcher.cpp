#include "Dispatcher.h"

#include "Respond.h"

#include <cstdio>
#include <cstdlib>
#include <httplib.h>

namespace server {

namespace {

// The pattern matches line breaks too, which a percent-decoded path may hold.
constexpr const char* kAnyPath = R"([\s\S]*)";
// Far more than any form the app sends (a survey is a few hundred bytes).
constexpr std::size_t kLargestBody = std::size_t{64} * 1024;

Request requestOf(const httplib::Request& request, std::string body) {
    Request seen;
    seen.path = request.path;
    seen.query.assign(request.params.begin(), request.params.end());
    seen.contentType = request.get_header_value("Content-Type");
    seen.acceptEncoding = request.get_header_value("Accept-Encoding");
    seen.body = std::move(body);
    return seen;
}

// What is left of a body that could not be read would be taken for the next request.
void closeAfter(httplib::Response& response) {
    response.set_header("Connection", "close");
}

// What a reply's body took, as the library sent it.
std::size_t bodyBytes(const httplib::Response& response) {
    const std::string length = response.get_header_value("Content-Length");
    return length.empty() ? response.body.size() : std::strtoull(length.c_str(), nullptr, 10);
}

// The target as it was sent, still percent-encoded, so that a decoded line break cannot split the
// log line, and with every query value left out but the operation asked for (`Method`): a query
// may carry what a form would, and a form's values are never logged.
std::string loggedTarget(const std::string& target) {
    const auto queryStart = target.find('?');
    if (queryStart == std::string::npos)
        return target;
    std::string logged = target.substr(0, queryStart);
    char separator = '?';
    std::size_t begin = queryStart + 1;
    while (begin <= target.size()) {
        const auto end = std::min(target.find('&', begin), target.size());
        const std::string field = target.substr(begin, end - begin);
        const auto equals = field.find('=');
        const std::string name = field.substr(0, equals);
        logged += separator + (name == "Method" ? field : equals == std::string::npos ? "*" : name + "=*");
        separator = '&';
        begin = end + 1;
    }
    return logged;
}

} // namespace

void Dispatcher::add(std::unique_ptr<Role> role) {
    m_roles.push_back(std::move(role));
}

void Dispatcher::install(httplib::Server& server) {
    server.Get(kAnyPath, [this](const httplib::Request& request, httplib::Response& response) {
        respond(response, answer(&Role::get, requestOf(request, {})));
    });
    // The body is read here, not by the library, which would refuse a form over 8 KiB.
    server.Post(kAnyPath, [this](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& content) {
        if (request.is_multipart_form_data()) {
            // Read through, so that the connection stays usable; no role takes a multipart body.
            const bool read = content([](const httplib::MultipartFormData&) { return true; },
                                      [](const char*, std::size_t) { return true; });
            respond(response,
                    {400, "text/plain; charset=UTF-8",
                     "The body must be a form of name=value fields (application/x-www-form-urlencoded)\n"});
            if (!read)
                closeAfter(response);
            return;
        }
        std::string body;
        bool tooLarge = false;
        // Read to its end even when too large, so that the connection stays usable.
        const bool whole = content([&](const char* data, std::size_t length) {
            tooLarge = tooLarge || body.size() + length > kLargestBody;
            if (!tooLarge)
                body.append(data, length);
            return true;
        });
        if (tooLarge) {
            respond(response, {413, "text/plain; charset=UTF-8", "The body is larger than 64 KiB\n"});
        } else if (!whole) {
            respond(response, {400, "text/plain; charset=UTF-8", "The body could not be read whole\n"});
            closeAfter(response);
        } else {
            respond(response, answer(&Role::post, requestOf(request, std::move(body))));
        }
    });
    const auto nothingHere = [](const httplib::Request&, httplib::Response& response) {
        respond(response, notFound());
    };
    server.Put(kAnyPath, nothingHere);
    server.Patch(kAnyPath, nothingHere);
    server.Delete(kAnyPath, nothingHere);
    server.Options(kAnyPath, nothingHere);
    // One line per request; one fprintf keeps lines from threads whole.
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        std::fprintf(stderr, "%s %s %d %zu\n", request.method.c_str(), loggedTarget(request.target).c_str(),
                     response.status, bodyBytes(response));
    });
}

Reply Dispatcher::answer(std::optional<Reply> (Role::*method)(const Request&), const Request& request) const {
    for (const auto& role : m_roles) {
        if (auto reply = ((*role).*method)(request))
            return std::move(*reply);
    }
    return notFound();
}

} // namespace server
