#include "ServerOptions.h"

#include "CommandLineRules.h"
#include "OneLine.h"
#include "SurveyStore.h"

#include <charconv>
#include <chrono>
#include <optional>

namespace server {

namespace {

// A client's time limit, in milliseconds: up to an hour.
constexpr long kLongestLimitMs = 3600000;
// Far beyond what one server can keep busy, and within what a database allows by default in all.
constexpr int kMostSurveyConnections = 1000;

std::optional<int> portOf(const std::string& text) {
    int port = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, port);
    if (error != std::errc() || rest != end || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

std::optional<int> connectionsOf(const std::string& text) {
    int connections = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, connections);
    if (error != std::errc() || rest != end || connections < 1 || connections > kMostSurveyConnections)
        return std::nullopt;
    return connections;
}

std::optional<std::chrono::milliseconds> limitOf(const std::string& text) {
    long ms = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, ms);
    if (error != std::errc() || rest != end || ms < 1 || ms > kLongestLimitMs)
        return std::nullopt;
    return std::chrono::milliseconds(ms);
}

// The roles that are switched on go together with the options they need.
platform::Done rolesChecked(const ServerOptions& options) {
    const auto refused = [](const char* problem) { return platform::Done::failure(QLatin1String(problem)); };
    if (options.exportSurveys) {
        if (options.surveyDb.empty())
            return refused("--export-surveys needs --survey-db");
        if (!options.dataDir.empty() || !options.badges.empty() || options.tiles ||
            options.surveyConnections != 0)
            return refused("--export-surveys takes --survey-db only");
        return {};
    }
    if (options.surveyDb.empty() != options.badges.empty())
        return refused("--survey-db and --badges go together");
    if (options.surveyConnections != 0 && !surveys::isPostgresUri(options.surveyDb))
        return refused("--survey-connections needs a PostgreSQL --survey-db");
    if (options.tiles != !options.mapKey.empty())
        return refused(options.tiles ? "--tiles needs --map-key KEY" : "--map-key needs --tiles");
    if (options.dataDir.empty() && options.surveyDb.empty() && !options.tiles)
        return refused(
            "no role given: --data-dir, --survey-db with --badges, or --tiles with --map-key (see --help)");
    return {};
}

} // namespace

platform::Outcome<ServerOptions> parseOptions(const QStringList& arguments) {
    using Parsed = platform::Outcome<ServerOptions>;
    const auto valued = platform::CommandLineOption::withValue;
    const auto flag = platform::CommandLineOption::flag;
    const auto read = platform::readCommandLine(
        arguments,
        {valued("port"), valued("data-dir"), valued("data-path"), valued("survey-db"), valued("badges"),
         valued("survey-connections"), valued("map-key"), valued("port-file"), valued("request-ms"),
         valued("idle-ms"), valued("write-ms"), flag("export-surveys"), flag("tiles")});
    if (!read)
        return Parsed::failure(read.problem());
    const platform::ParsedCommandLine& line = read.value();
    const auto value = [&line](const char* name) { return line.value(QLatin1String(name)).toStdString(); };
    const auto given = [&line](const char* name) { return line.isSet(QLatin1String(name)); };
    const auto refused = [](const std::string& problem) {
        return Parsed::failure(platform::oneLine(QString::fromStdString(problem)));
    };
    ServerOptions options;
    options.help = line.helpAsked();
    options.exportSurveys = given("export-surveys");
    options.tiles = given("tiles");
    options.dataDir = value("data-dir");
    options.surveyDb = value("survey-db");
    options.badges = value("badges");
    options.mapKey = value("map-key");
    options.portFile = value("port-file");
    if (given("port")) {
        const auto port = portOf(value("port"));
        if (!port)
            return refused("--port needs a number from 0 to 65535, not '" + value("port") + "'");
        options.port = *port;
    }
    if (given("survey-connections")) {
        const auto connections = connectionsOf(value("survey-connections"));
        if (!connections)
            return refused("--survey-connections needs a number from 1 to " +
                           std::to_string(kMostSurveyConnections) + ", not '" + value("survey-connections") +
                           "'");
        options.surveyConnections = *connections;
    }
    if (given("data-path")) {
        const std::string path = value("data-path");
        if (path.front() != '/')
            return refused("--data-path must start with '/', not '" + path + "'");
        // The file names are appended to the base path, so it always ends with a slash.
        options.dataPath = path.back() == '/' ? path : path + '/';
    }
    for (auto [name, limit] :
         {std::pair{"request-ms", &options.limits.request}, std::pair{"idle-ms", &options.limits.idle},
          std::pair{"write-ms", &options.limits.write}}) {
        if (!given(name))
            continue;
        const auto ms = limitOf(value(name));
        if (!ms)
            return refused(std::string("--") + name + " needs a number of milliseconds from 1 to " +
                           std::to_string(kLongestLimitMs) + ", not '" + value(name) + "'");
        *limit = *ms;
    }
    if (const platform::Done roles = rolesChecked(options); !options.help && !roles)
        return Parsed::failure(roles.problem());
    return options;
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
           "  --survey-connections N\n"
           "                    survey role on PostgreSQL: the most connections to the database, each\n"
           "                    committing a batch of the surveys that came meanwhile (1 to 1000;\n"
           "                    default one per core, from 2 to 16)\n"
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
