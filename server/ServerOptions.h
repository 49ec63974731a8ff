#pragma once

#include "ClientLimits.h"

#include <string>

namespace server {

struct ServerOptions {
    int port = 8412;
    std::string dataDir;
    std::string dataPath = "/clients/mobile/quillon/2012/";
    std::string surveyDb;
    std::string badges;
    bool exportSurveys = false;
    std::string portFile;
    bool tiles = false;
    std::string mapKey; // as the app stores it, URL-encoded
    ClientLimits limits;
    bool help = false;
};

struct ParsedOptions {
    ServerOptions options;
    std::string problem; // empty when the command line is good
};

ParsedOptions parseOptions(int argc, const char* const* argv);
const char* usage();

} // namespace server
