#include "ServerOptions.h"

#include <charconv>
#include <string_view>

namespace server {

namespace {

bool parsePort(std::string_view text, int& port) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, port);
    return error == std::errc() && rest == end && port >= 0 && port <= 65535;
}

// Checks a value once it is known; returns the problem, empty when the value is good.
std::string apply(std::string_view name, const std::string& value, ServerOptions& options) {
    if (name == "--port") {
        if (!parsePort(value, options.port))
            return "--port needs a number from 0 to 65535, not '" + value + "'";
    } else if (name == "--data-dir") {
        options.dataDir = value;
    } else if (name == "--data-path") {
        if (value.empty() || value.front() != '/')
            return "--data-path must start with '/', not '" + value + "'";
        // The file names are appended to the base path, so it always ends with a slash.
        options.dataPath = value.back() == '/' ? value : value + '/';
    } else if (name == "--map-key") {
        if (value.empty())
            return "--map-key needs a key, not an empty text";
        options.mapKey = value;
    } else {
        options.portFile = value;
    }
    return {};
}

bool takesValue(std::string_view name) {
    return name == "--port" || name == "--data-dir" || name == "--data-path" || name == "--port-file" ||
           name == "--map-key";
}

} // namespace

ParsedOptions parseOptions(int argc, const char* const* argv) {
    ParsedOptions parsed;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help") {
            parsed.options.help = true;
            continue;
        }
        if (arg == "--tiles") {
            parsed.options.tiles = true;
            continue;
        }
        // Both "--name value" and "--name=value".
        const auto equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        if (!takesValue(name)) {
            parsed.problem = "unknown option '" + std::string(arg) + "' (see --help)";
            return parsed;
        }
        std::string value;
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            parsed.problem = std::string(name) + " needs a value";
            return parsed;
        }
        parsed.problem = apply(name, value, parsed.options);
        if (!parsed.problem.empty())
            return parsed;
    }
    const ServerOptions& options = parsed.options;
    if (options.help)
        return parsed;
    if (options.tiles != !options.mapKey.empty())
        parsed.problem = options.tiles ? "--tiles needs --map-key KEY" : "--map-key needs --tiles";
    else if (options.dataDir.empty() && !options.tiles)
        parsed.problem = "no role to play: --data-dir, or --tiles with --map-key, is required (see --help)";
    return parsed;
}

const char* usage() {
    return "Usage: quillon-server [--data-dir DIR] [--tiles --map-key KEY] [options]\n"
           "Stands in for the conference data server and the map tile service on 127.0.0.1.\n"
           "\n"
           "  --port N          port to listen on (default 8412; 0 picks a free port)\n"
           "  --data-dir DIR    folder holding timecheck.xml and updates.xml\n"
           "  --data-path PATH  base path the two files are served under\n"
           "                    (default /clients/mobile/quillon/2012/)\n"
           "  --tiles           serve map tiles at /tiles/{z}/{x}/{y}.png?key=KEY\n"
           "  --map-key KEY     the tiles' access key, URL-encoded as the app stores it\n"
           "  --port-file FILE  once listening, write the port to FILE, then a newline\n"
           "  --help            show this text\n"
           "\n"
           "Each request is logged to standard error as: method, path, status, bytes.\n"
           "The path is logged without its query, so that no key reaches the log.\n"
           "A bad option, an unusable data folder or a port in use exits with status 2.\n";
}

} // namespace server
