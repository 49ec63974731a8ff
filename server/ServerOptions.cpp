#include "ServerOptions.h"

#include <charconv>
#include <chrono>
#include <string_view>

namespace server {

namespace {

// A client's time limit, in milliseconds: up to an hour.
constexpr long kLongestLimitMs = 3600000;

bool parsePort(std::string_view text, int& port) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, port);
    return error == std::errc() && rest == end && port >= 0 && port <= 65535;
}

bool parseLimit(std::string_view text, std::chrono::milliseconds& limit) {
    long ms = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, ms);
    if (error != std::errc() || rest != end || ms < 1 || ms > kLongestLimitMs)
        return false;
    limit = std::chrono::milliseconds(ms);
    return true;
}

std::chrono::milliseconds* limitNamed(std::string_view name, ClientLimits& limits) {
    return name == "--request-ms" ? &limits.request
           : name == "--idle-ms"  ? &limits.idle
           : name == "--write-ms" ? &limits.write
                                  : nullptr;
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
    } else if (name == "--survey-db") {
        options.surveyDb = value;
    } else if (name == "--badges") {
        options.badges = value;
    } else if (auto* limit = limitNamed(name, options.limits)) {
        if (!parseLimit(value, *limit))
            return std::string(name) + " needs a number of milliseconds from 1 to " +
                   std::to_string(kLongestLimitMs) + ", not '" + value + "'";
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
    return name == "--port" || name == "--data-dir" || name == "--data-path" || name == "--survey-db" ||
           name == "--badges" || name == "--map-key" || name == "--port-file" || name == "--request-ms" ||
           name == "--idle-ms" || name == "--write-ms";
}

// The roles that are switched on go together with the options they need.
std::string rolesProblem(const ServerOptions& options) {
    if (options.exportSurveys) {
        if (options.surveyDb.empty())
            return "--export-surveys needs --survey-db";
        if (!options.dataDir.empty() || !options.badges.empty() || options.tiles)
            return "--export-surveys takes --survey-db only";
        return {};
    }
    if (options.surveyDb.empty() != options.badges.empty())
        return "--survey-db and --badges go together";
    if (options.tiles != !options.mapKey.empty())
        return options.tiles ? "--tiles needs --map-key KEY" : "--map-key needs --tiles";
    if (options.dataDir.empty() && options.surveyDb.empty() && !options.tiles)
        return "no role given: --data-dir, --survey-db with --badges, or --tiles with --map-key (see --help)";
    return {};
}

} // namespace

ParsedOptions parseOptions(int argc, const char* const* argv) {
    ParsedOptions parsed;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "--export-surveys" || arg == "--tiles") {
            (arg == "--help"    ? parsed.options.help
             : arg == "--tiles" ? parsed.options.tiles
                                : parsed.options.exportSurveys) = true;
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
        // An option whose value was left out would otherwise take the next option as its value.
        if (value.rfind("--", 0) == 0) {
            parsed.problem = std::string(name) + " needs a value, not '" + value + "', which starts with --";
            return parsed;
        }
        parsed.problem = apply(name, value, parsed.options);
        if (!parsed.problem.empty())
            return parsed;
    }
    if (!parsed.options.help)
        parsed.problem = rolesProblem(parsed.options);
    return parsed;
}

const char* usage() {
    return "Usage: quillon-server [--data-dir DIR] [--survey-db DB --badges FILE] [--tiles --map-key KEY]\n"
           "                      [options]\n"
           "       quillon-server --survey-db DB --export-surveys\n"
           "Stands in for the conference data server, the survey service and the map tile service on\n"
           "127.0.0.1; each role is switched on by its options, and at least one is needed.\n"
           "\n"
           "  --port N          port to listen on (default 8412; 0 picks a free port)\n"
           "  --data-dir DIR    data role: folder holding timecheck.xml and updates.xml\n"
           "  --data-path PATH  base path the two files are served under\n"
           "                    (default /clients/mobile/quillon/2012/)\n"
           "  --survey-db DB    survey role: where the surveys are stored, created when missing: an\n"
           "                    SQLite file, or a PostgreSQL database by its connection URI\n"
           "                    (postgresql://USER[:PASSWORD]@HOST[:PORT]/NAME), which several servers\n"
           "                    can share; the URI's password is never shown\n"
           "  --badges FILE     survey role: the registered badge numbers, one per line\n"
           "                    (blank lines and lines starting with # are skipped)\n"
           "  --export-surveys  write the stored surveys of --survey-db as CSV to standard output\n"
           "                    and exit\n"
           "  --tiles           tile role: map tiles at /tiles/{z}/{x}/{y}[@2x].png?key=KEY\n"
           "  --map-key KEY     tile role: the access key, URL-encoded as the app stores it\n"
           "  --port-file FILE  once listening, write the port to FILE, then a newline\n"
           "  --request-ms N    a client's time to send a request whole, head and body, from its\n"
           "                    first byte (default 3000)\n"
           "  --idle-ms N       silence allowed on a connection before a request begins (default 5000)\n"
           "  --write-ms N      a client's time to take more of a reply (default 5000)\n"
           "  --help            show this text\n"
           "\n"
           "Each request is logged to standard error as: method, path, status, bytes; form values\n"
           "and query values (the map key among them) are never logged. A bad option, an unusable data "
           "folder, badge list or survey\n"
           "database, or a port in use exits with status 2.\n";
}

} // namespace server
