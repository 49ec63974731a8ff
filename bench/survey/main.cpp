// How fast the survey role takes submissions: surveys from 32 concurrent keep-alive connections
// to each quillon-server on loopback, against the same servers, in the same run, answering the
// same requests with a fixed reply and storing nothing (a method of the service it does not
// have). The surveys go in five rounds, each between two rounds of fixed replies, and each round's
// ratio is taken against the faster of its two neighbours, so that a change in the machine's load
// during the run moves both sides of a ratio alike; the median of the five is the figure.
// Afterwards the stored surveys are exported and counted: every accepted one stored, none twice.
// The same runs with the store in an SQLite file (20,000 surveys), then in PostgreSQL databases of
// the bench's own (its default settings: every commit reaches the disk): one server on one
// database (20,000 surveys), and two servers sharing another (40,000, each server offered as many
// connections as the one), whose storing rounds take turns with the one server's, so that the
// two servers' rate is set against the one's under the same load.
//
// usage: bench-survey [--survey-connections N]   (passed to the servers on PostgreSQL)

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

constexpr int kSubmissions = 20000; // for one server; two servers take twice as many
constexpr int kRounds = 5;
constexpr int kConnectionsPerServer = 32;
constexpr int kBadges = 1000;
constexpr double kSqliteTarget = 0.5;
constexpr double kPostgresTarget = 0.3;
constexpr double kTwoServersTarget = 1.8;
const std::string kSave = "/schedule/SurveyService.cfc?Method=saveSurveyForm";
const std::string kFixed = "/schedule/SurveyService.cfc?Method=benchmarkFixedReply";

struct Server {
    pid_t pid = -1;
    int port = 0;
};

Server start(const std::filesystem::path& dir, const std::vector<std::string>& options,
             const std::string& name) {
    const std::string portFile = (dir / (name + ".port")).string();
    std::vector<std::string> words{QUILLON_SERVER, "--port", "0", "--port-file", portFile};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The log goes to a file, as in a demonstration.
    const std::string log = (dir / (name + ".log")).string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    Server server;
    const bool spawned =
        posix_spawn(&server.pid, QUILLON_SERVER, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned)
        return {};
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

// Sends every body to the target over kConnectionsPerServer connections to each server, each
// kept alive throughout.
Round send(const std::vector<int>& ports, const std::string& target, const std::vector<std::string>& bodies) {
    const int connections = kConnectionsPerServer * static_cast<int>(ports.size());
    std::atomic<int> accepted = 0;
    std::atomic<int> answered = 0;
    std::atomic<int> ready = 0;
    std::atomic<bool> go = false;
    std::vector<std::thread> clients;
    clients.reserve(static_cast<std::size_t>(connections));
    for (int c = 0; c < connections; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", ports[static_cast<std::size_t>(c) % ports.size()]);
            client.set_keep_alive(true);
            // A request goes out as its head and then its body, like the server's replies.
            client.set_tcp_nodelay(true);
            ++ready;
            while (!go)
                std::this_thread::yield();
            for (auto i = static_cast<std::size_t>(c); i < bodies.size();
                 i += static_cast<std::size_t>(connections)) {
                const auto result = client.Post(target, bodies[i], "application/x-www-form-urlencoded");
                if (result) {
                    ++answered;
                    accepted += result->status == 200 ? 1 : 0;
                }
            }
        });
    }
    while (ready < connections)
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

// The export of the stopped servers, counted by the session number each submission carries once.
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Servers sharing one store, and the surveys they are sent: different ones for each fleet, so
// that each store's count tells whether every accepted one is there once.
class Fleet {
public:
    Fleet(std::string name, std::string db, int servers, int firstSurvey)
        : m_name(std::move(name))
        , m_db(std::move(db))
        , m_servers(servers) {
        for (int i = 0; i < kSubmissions * servers; ++i)
            m_bodies.push_back(survey(firstSurvey + i));
    }
    ~Fleet() { stopAll(); }
    Fleet(const Fleet&) = delete;
    Fleet& operator=(const Fleet&) = delete;

    bool startAll(const std::filesystem::path& dir, const std::vector<std::string>& options) {
        for (int s = 0; s < m_servers; ++s) {
            m_running.push_back(start(dir, options, m_name + "-" + std::to_string(s)));
            if (m_running.back().port == 0) {
                std::fprintf(stderr, "bench-survey: the server did not start (%s)\n", m_name.c_str());
                return false;
            }
            m_ports.push_back(m_running.back().port);
        }
        return true;
    }
    void stopAll() {
        for (const Server& server : m_running)
            if (server.pid > 0)
                stop(server);
        m_running.clear();
    }

    const std::string& name() const { return m_name; }
    const std::string& db() const { return m_db; }
    int submissions() const { return static_cast<int>(m_bodies.size()); }
    Round fixed(int round) const { return send(m_ports, kFixed, part(round)); }
    Round store(int round) { return m_stored.emplace_back(send(m_ports, kSave, part(round))); }
    const std::vector<Round>& stored() const { return m_stored; }

private:
    std::vector<std::string> part(int round) const {
        const std::size_t size = m_bodies.size() / kRounds;
        const auto first =
            m_bodies.begin() + static_cast<std::ptrdiff_t>(size * static_cast<std::size_t>(round));
        return {first, first + static_cast<std::ptrdiff_t>(size)};
    }

    std::string m_name;
    std::string m_db;
    int m_servers;
    std::vector<std::string> m_bodies;
    std::vector<Server> m_running;
    std::vector<int> m_ports;
    std::vector<Round> m_stored;
};

std::vector<double> ratesOf(const std::vector<Round>& rounds) {
    std::vector<double> rates;
    rates.reserve(rounds.size());
    for (const Round& round : rounds)
        rates.push_back(round.perSecond);
    return rates;
}

// Each round of `top` against the faster of the rounds of `bottom` on either side of it.
std::vector<double> ratiosBetween(const std::vector<double>& top, const std::vector<double>& bottom) {
    std::vector<double> ratios;
    for (std::size_t r = 0; r < top.size(); ++r)
        ratios.push_back(top[r] / std::max(bottom[r], bottom[std::min(r + 1, bottom.size() - 1)]));
    return ratios;
}

bool printRatio(const char* label, const std::vector<double>& ratios, double target) {
    const double ratio = median(ratios);
    std::printf("%-36s: %.2f (median; rounds", label, ratio);
    for (const double each : ratios)
        std::printf(" %.2f", each);
    std::printf("; target at least %.2f)\n", target);
    return ratio >= target;
}

// Every survey sent was accepted, and the store holds each of them once, as its export shows
// once the servers have stopped.
bool printStored(Fleet& fleet) {
    fleet.stopAll();
    const Stored exported = exportedSurveys(fleet.db());
    int accepted = 0;
    int answered = 0;
    for (const Round& round : fleet.stored()) {
        accepted += round.accepted;
        answered += round.answered;
    }
    std::printf("%s: %d of %d answered 200; stored %d surveys, %d different submissions, %d stored twice\n",
                fleet.name().c_str(), accepted, answered, exported.rows, exported.distinct,
                exported.rows - exported.distinct);
    return accepted == fleet.submissions() && exported.rows == accepted && exported.distinct == exported.rows;
}

// The fleets' rounds in turns: a fixed-reply round on each fleet, then a storing round on each,
// and so on, ending with fixed-reply rounds. The fixed replies of each fleet.
std::vector<std::vector<double>> takeTurns(const std::vector<Fleet*>& fleets) {
    std::vector<std::vector<double>> fixed(fleets.size());
    const auto fixedRounds = [&](int round) {
        for (std::size_t f = 0; f < fleets.size(); ++f)
            fixed[f].push_back(fleets[f]->fixed(round).perSecond);
    };
    fixedRounds(0); // warm-up
    for (std::vector<double>& rates : fixed)
        rates.clear();
    fixedRounds(0);
    for (int round = 0; round < kRounds; ++round) {
        for (Fleet* fleet : fleets)
            fleet->store(round);
        fixedRounds(round);
    }
    return fixed;
}

void printRates(const Fleet& fleet, const char* what, const std::vector<double>& rates) {
    std::printf("%-36s: %.0f requests/s (median of %zu rounds)\n", (fleet.name() + ", " + what).c_str(),
                median(rates), rates.size());
}

bool sqliteCase(const std::filesystem::path& dir) {
    Fleet file("SQLite, one server", (dir / "surveys.db").string(), 1, 0);
    std::printf("\nSQLite file, one server\n");
    if (!file.startAll(dir, {"--survey-db", file.db(), "--badges", (dir / "badges.txt").string()}))
        return false;
    const std::vector<double> fixed = takeTurns({&file}).front();
    const std::vector<double> stored = ratesOf(file.stored());
    printRates(file, "fixed reply", fixed);
    printRates(file, "storing", stored);
    const bool fast = printRatio("storing x fixed reply", ratiosBetween(stored, fixed), kSqliteTarget);
    return printStored(file) && fast;
}

bool postgresCases(const std::filesystem::path& dir, const Postgres& postgres,
                   const std::string& connections) {
    std::vector<std::string> options{"--badges", (dir / "badges.txt").string()};
    if (!connections.empty())
        options.insert(options.end(), {"--survey-connections", connections});
    Fleet one("PostgreSQL, one server", postgres.uri("one"), 1, 0);
    Fleet two("PostgreSQL, two servers", postgres.uri("two"), 2, kSubmissions);
    std::printf("\nPostgreSQL: one server on a database, two servers sharing another, their storing rounds "
                "in turns\n");
    std::vector<std::string> oneOptions{"--survey-db", one.db()};
    std::vector<std::string> twoOptions{"--survey-db", two.db()};
    oneOptions.insert(oneOptions.end(), options.begin(), options.end());
    twoOptions.insert(twoOptions.end(), options.begin(), options.end());
    if (!one.startAll(dir, oneOptions) || !two.startAll(dir, twoOptions))
        return false;
    const std::vector<std::vector<double>> fixed = takeTurns({&one, &two});
    const std::vector<double> storedOne = ratesOf(one.stored());
    const std::vector<double> storedTwo = ratesOf(two.stored());
    printRates(one, "fixed reply", fixed[0]);
    printRates(two, "fixed reply", fixed[1]);
    printRates(one, "storing", storedOne);
    printRates(two, "storing", storedTwo);
    const bool fast =
        printRatio("one server x fixed reply", ratiosBetween(storedOne, fixed[0]), kPostgresTarget);
    const auto twoOverOne = [](const std::vector<double>& two, const std::vector<double>& one) {
        std::vector<double> ratios;
        for (std::size_t r = 0; r < two.size(); ++r)
            ratios.push_back(two[r] / one[r]);
        return ratios;
    };
    const bool scales = printRatio("two servers x one", twoOverOne(storedTwo, storedOne), kTwoServersTarget);
    // What the machine allows two servers at all: their fixed replies against the one's.
    std::printf("%-36s: %.2f (median; no target: what the machine allows two servers at all)\n",
                "two servers x one, fixed replies", median(twoOverOne(fixed[1], fixed[0])));
    const bool storedOnce = printStored(one);
    return printStored(two) && storedOnce && fast && scales;
}

} // namespace

int main(int argc, char** argv) {
    std::string connections;
    if (argc == 3 && std::string(argv[1]) == "--survey-connections") {
        connections = argv[2];
    } else if (argc != 1) {
        std::fputs("usage: bench-survey [--survey-connections N]\n", stderr);
        return 2;
    }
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
    std::printf("survey bench: %d submissions a server over %d keep-alive connections to each; nproc %u, "
                "load %.2f\n",
                kSubmissions, kConnectionsPerServer, std::thread::hardware_concurrency(), load());
    bool met = sqliteCase(dir);
    {
        // PostgreSQL refuses to run as root; its folder is given to the user it runs as.
        std::filesystem::permissions(dir, std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
        const Postgres postgres(dir / "postgres", freePort(), {"one", "two"});
        if (!postgres.problem().empty())
            std::printf("\nPostgreSQL: not measured: %s\n", postgres.problem().c_str());
        else
            met = postgresCases(dir, postgres, connections) && met;
    }
    std::printf("\n%s\n", met ? "targets met" : "TARGETS MISSED");
    std::filesystem::remove_all(dir);
    return met ? 0 : 1;
}
