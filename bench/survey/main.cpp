// How fast the survey role takes submissions: 20,000 surveys from 32 concurrent keep-alive
// connections to quillon-server on loopback, against the same server, in the same run, answering
// the same requests with a fixed reply and storing nothing (a method of the service it does not
// have). The surveys go in five rounds, each between two rounds of fixed replies, and each round's
// ratio is taken against the faster of its two neighbours, so that a change in the machine's load
// during the run moves both sides of a ratio alike; the median of the five is the figure.
// Afterwards the stored surveys are exported and counted: every accepted one stored, none twice.
// The same runs with the store in an SQLite file, then in a PostgreSQL database of the bench's
// own (its default settings: every commit reaches the disk) behind one server, and behind two
// servers that share it, the connections split between them.
//
// usage: bench-survey

#include "Postgres.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <netinet/in.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSubmissions = 20000;
constexpr int kRounds = 5;
constexpr int kConnections = 32;
constexpr int kBadges = 1000;
constexpr double kTargetRatio = 0.5;
const std::string kSave = "/schedule/SurveyService.cfc?Method=saveSurveyForm";
const std::string kFixed = "/schedule/SurveyService.cfc?Method=benchmarkFixedReply";

struct Server {
    pid_t pid = -1;
    int port = 0;
};

Server start(const std::filesystem::path& dir, const std::string& db, const std::string& name) {
    const std::string portFile = (dir / (name + ".port")).string();
    const std::string badges = (dir / "badges.txt").string();
    const char* argv[] = {QUILLON_SERVER, "--port",   "0",        "--port-file",  portFile.c_str(),
                          "--survey-db",  db.c_str(), "--badges", badges.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The log goes to a file, as in a demonstration.
    const std::string log = (dir / (name + ".log")).string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    Server server;
    if (posix_spawn(&server.pid, QUILLON_SERVER, &actions, nullptr, const_cast<char**>(argv), environ) != 0)
        return {};
    posix_spawn_file_actions_destroy(&actions);
    for (int waited = 0; waited < 1000 && server.port == 0; ++waited) {
        std::ifstream in(portFile);
        if (!(in >> server.port))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return server;
}

void stop(const Server& server) {
    ::kill(server.pid, SIGTERM);
    int status = 0;
    ::waitpid(server.pid, &status, 0);
}

std::string survey(int i) {
    const int badge = 100000 + i % kBadges;
    std::ostringstream body;
    body << "userID=" << badge << "&sessionID=" << i + 1 << "&whatExpected=" << i % 3 - 1
         << "&authoritative=" << (i / 3) % 3 - 1
         << "&authoritativeExplain=None&informative=" << (i / 9) % 3 - 1
         << "&informativeExplain=None&slidesUseful=" << (i / 27) % 3 - 1
         << "&slidesUsefulExplain=None&openQuestionText=None&sessionRating=" << i % 6 - 1
         << "&eventID=15&userClient=Android";
    return body.str();
}

struct Round {
    double perSecond = 0;
    int accepted = 0; // answered 200
    int answered = 0; // any status
};

// Sends every body to the target, spread over the connections, each kept alive throughout; the
// connections go to the servers in turn.
Round send(const std::vector<int>& ports, const std::string& target, const std::vector<std::string>& bodies) {
    std::atomic<int> accepted = 0;
    std::atomic<int> answered = 0;
    std::atomic<int> ready = 0;
    std::atomic<bool> go = false;
    std::vector<std::thread> clients;
    clients.reserve(kConnections);
    for (int c = 0; c < kConnections; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", ports[static_cast<std::size_t>(c) % ports.size()]);
            client.set_keep_alive(true);
            // A request goes out as its head and then its body, like the server's replies.
            client.set_tcp_nodelay(true);
            ++ready;
            while (!go)
                std::this_thread::yield();
            for (std::size_t i = static_cast<std::size_t>(c); i < bodies.size(); i += kConnections) {
                const auto result = client.Post(target, bodies[i], "application/x-www-form-urlencoded");
                if (result) {
                    ++answered;
                    accepted += result->status == 200 ? 1 : 0;
                }
            }
        });
    }
    while (ready < kConnections)
        std::this_thread::yield();
    const auto began = std::chrono::steady_clock::now();
    go = true;
    for (auto& client : clients)
        client.join();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    return {static_cast<double>(bodies.size()) / took.count(), accepted, answered};
}

struct Stored {
    int rows = 0;
    int distinct = 0;
};

// The export of the stopped server, counted by the session number each submission carries once.
Stored exportedSurveys(const std::string& db) {
    const std::string command = std::string(QUILLON_SERVER) + " --survey-db '" + db + "' --export-surveys";
    Stored stored;
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr)
        return stored;
    std::set<std::string> sessions;
    char line[4096];
    bool header = true;
    while (std::fgets(line, sizeof line, out) != nullptr) {
        if (header) {
            header = false;
            continue;
        }
        std::string fields(line);
        const auto first = fields.find(',');
        const auto second = fields.find(',', first + 1);
        const auto third = fields.find(',', second + 1);
        sessions.insert(fields.substr(second + 1, third - second - 1));
        ++stored.rows;
    }
    ::pclose(out);
    stored.distinct = static_cast<int>(sessions.size());
    return stored;
}

// A port that was free a moment ago, for a server that cannot be asked to pick one.
int freePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

double load() {
    std::ifstream in("/proc/loadavg");
    double average = 0;
    in >> average;
    return average;
}

// One case: the servers on one store, the rounds, the export. True when every submission was
// accepted and stored once, and the ratio meets the target (when there is one).
bool runCase(const std::string& name, const std::filesystem::path& dir, const std::string& db, int servers,
             const std::vector<std::string>& bodies, double targetRatio) {
    std::vector<Server> running;
    std::vector<int> ports;
    for (int s = 0; s < servers; ++s) {
        running.push_back(start(dir, db, name + "-" + std::to_string(s)));
        if (running.back().port == 0) {
            std::fprintf(stderr, "bench-survey: the server did not start (%s)\n", name.c_str());
            for (const Server& server : running)
                if (server.pid > 0)
                    stop(server);
            return false;
        }
        ports.push_back(running.back().port);
    }
    std::printf("\n%s\n", name.c_str());
    send(ports, kFixed, std::vector<std::string>(bodies.begin(), bodies.begin() + 2000)); // warm-up
    constexpr int kPerRound = kSubmissions / kRounds;
    std::vector<Round> fixed{
        send(ports, kFixed, std::vector<std::string>(bodies.begin(), bodies.begin() + kPerRound))};
    std::vector<Round> surveys;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        const auto first = bodies.begin() + static_cast<std::ptrdiff_t>(round) * kPerRound;
        const std::vector<std::string> part(first, first + kPerRound);
        surveys.push_back(send(ports, kSave, part));
        fixed.push_back(send(ports, kFixed, part));
        ratios.push_back(surveys.back().perSecond /
                         std::max(fixed[round].perSecond, fixed[round + 1].perSecond));
    }
    for (const Server& server : running)
        stop(server);
    const Stored exported = exportedSurveys(db);
    int accepted = 0;
    int answered = 0;
    for (const Round& round : surveys) {
        accepted += round.accepted;
        answered += round.answered;
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::vector<double> fixedRates;
    std::vector<double> surveyRates;
    fixedRates.reserve(fixed.size());
    surveyRates.reserve(surveys.size());
    for (const Round& round : fixed)
        fixedRates.push_back(round.perSecond);
    for (const Round& round : surveys)
        surveyRates.push_back(round.perSecond);
    const double ratio = median(ratios);
    std::printf("fixed reply, nothing stored: %.0f requests/s (median of %d rounds)\n", median(fixedRates),
                kRounds + 1);
    std::printf("survey role, storing       : %.0f requests/s (median of %d rounds), %d of %d answered 200\n",
                median(surveyRates), kRounds, accepted, answered);
    std::printf("ratio                      : %.2f (median; rounds", ratio);
    for (const double each : ratios)
        std::printf(" %.2f", each);
    if (targetRatio > 0)
        std::printf("; target at least %.2f)\n", targetRatio);
    else
        std::printf("; no target)\n");
    std::printf("stored                     : %d surveys, %d different submissions, %d stored twice\n",
                exported.rows, exported.distinct, exported.rows - exported.distinct);
    const bool met = ratio >= targetRatio && accepted == kSubmissions && exported.rows == accepted &&
                     exported.distinct == exported.rows;
    std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
    return met;
}

} // namespace

int main() {
    char pattern[] = "/tmp/bench-survey-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::perror("bench-survey: cannot make a temporary folder");
        return 2;
    }
    const std::filesystem::path dir = pattern;
    {
        std::ofstream badges(dir / "badges.txt");
        for (int i = 0; i < kBadges; ++i)
            badges << 100000 + i << '\n';
    }
    std::vector<std::string> bodies;
    bodies.reserve(kSubmissions);
    for (int i = 0; i < kSubmissions; ++i)
        bodies.push_back(survey(i));

    std::printf("survey bench: %d submissions over %d keep-alive connections; nproc %u, load %.2f\n",
                kSubmissions, kConnections, std::thread::hardware_concurrency(), load());
    bool met =
        runCase("SQLite file, one server", dir, (dir / "surveys.db").string(), 1, bodies, kTargetRatio);
    {
        // PostgreSQL refuses to run as root; its folder is given to the user it runs as.
        std::filesystem::permissions(dir, std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
        const Postgres postgres(dir / "postgres", freePort(), {"one", "two"});
        if (!postgres.problem().empty()) {
            std::printf("\nPostgreSQL: not measured: %s\n", postgres.problem().c_str());
        } else {
            met = runCase("PostgreSQL, one server", dir, postgres.uri("one"), 1, bodies, 0) && met;
            met =
                runCase("PostgreSQL, two servers sharing it", dir, postgres.uri("two"), 2, bodies, 0) && met;
        }
    }
    std::filesystem::remove_all(dir);
    return met ? 0 : 1;
}
