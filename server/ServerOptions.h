#pragma once

#include "ClientLimits.h"
#include "Outcome.h"

#include <QStringList>
#include <string>

namespace server {

struct ServerOptions {
    int port = 8412;
    std::string dataDir;
    std::string dataPath = "/clients/mobile/quillon/2012/";
    std::string surveyDb;
    std::string badges;
    int surveyConnections = 0; // at most, to a PostgreSQL survey database; 0: the store's default
    bool exportSurveys = false;
    std::string portFile;
    bool tiles = false;
    std::string mapKey; // as the app stores it, URL-encoded
    ClientLimits limits;
    bool help = false;
};

// The command line after the program's name, by the rules every command line of the house follows
// (CommandLineRules); fails with a one-line problem for a bad option, a bad value or roles without
// the options they need.
platform::Outcome<ServerOptions> parseOptions(const QStringList& arguments);
const char* usage();

} // namespace server
