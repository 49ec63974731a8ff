#include "BoundedServer.h"
#include "CommandLineRules.h"
#include "DataRole.h"
#include "Dispatcher.h"
#include "ServerOptions.h"
#include "SurveyRole.h"
#include "TileRole.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kHost = "127.0.0.1";

using Started = platform::Outcome<void, std::string>;

int fail(const std::string& problem) {
    std::fprintf(stderr, "quillon-server: %s\n", problem.c_str());
    return 2;
}

Started dataFolderChecked(const std::string& dir) {
    std::error_code error;
    if (!std::filesystem::exists(dir, error))
        return Started::failure("data folder '" + dir + "' does not exist");
    if (!std::filesystem::is_directory(dir, error))
        return Started::failure("data folder '" + dir + "' is not a folder");
    if (::access(dir.c_str(), R_OK | X_OK) != 0)
        return Started::failure("data folder '" + dir + "' cannot be read: " + std::strerror(errno));
    return {};
}

// Every role the options switch on, or the problem with the first that cannot start.
Started addRoles(const server::ServerOptions& options, server::Dispatcher& dispatcher) {
    if (!options.dataDir.empty()) {
        if (Started folder = dataFolderChecked(options.dataDir); !folder)
            return folder;
        dispatcher.add(std::make_unique<server::DataRole>(options.dataDir, options.dataPath));
    }
    if (!options.surveyDb.empty()) {
        auto badges = server::BadgeList::load(options.badges);
        if (!badges)
            return Started::failure(badges.problem());
        const int connections =
            options.surveyConnections > 0 ? options.surveyConnections : surveys::defaultConnections();
        auto store = surveys::SurveyStore::open(options.surveyDb, connections);
        if (!store)
            return Started::failure(store.problem());
        dispatcher.add(
            std::make_unique<server::SurveyRole>(std::move(badges).value(), std::move(store).value()));
    }
    return {};
}

// Written under another name and renamed, so that a reader never sees half a port number.
bool writePortFile(const std::string& file, int port) {
    const std::string partial = file + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << port << '\n';
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    return !error;
}

// The library's default would set SO_REUSEPORT, which lets a second server share a port that is in
// use; SO_REUSEADDR alone still allows a quick restart.
void socketOptions(int socket) {
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto parsed = server::parseOptions(arguments);
    if (!parsed)
        return platform::refuseCommandLine(QStringLiteral("quillon-server"), parsed.problem());
    const server::ServerOptions& options = parsed.value();
    if (options.help) {
        std::fputs(server::usage(), stdout);
        return 0;
    }
    if (options.exportSurveys) {
        const surveys::Done exported = surveys::SurveyStore::exportCsv(options.surveyDb, stdout);
        return exported ? 0 : fail(exported.problem());
    }
    // Blocked before any thread starts (a role may start one), so every thread inherits the mask
    // and only sigwait() below sees the stop signals: stopping the server is not safe inside a
    // signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    server::Dispatcher dispatcher;
    if (const Started roles = addRoles(options, dispatcher); !roles)
        return fail(roles.problem());

    // After the signal mask, so that the threads the drawing may start inherit it.
    std::unique_ptr<server::TileRole> tiles;
    if (options.tiles) {
        auto started = server::TileRole::start(options.mapKey);
        if (!started)
            return fail(started.problem());
        tiles = std::move(started).value();
    }

    server::BoundedServer http(options.limits);
    http.set_socket_options(socketOptions);
    // The tiles answer GET requests with their query and headers, before the dispatcher's
    // catch-all.
    if (tiles)
        tiles->install(http);
    dispatcher.install(http);

    const int port = http.bindTo(kHost, options.port);
    if (port < 0)
        return fail("cannot listen on " + std::string(kHost) + ":" + std::to_string(options.port) + ": " +
                    std::strerror(errno));

    std::atomic<bool> listenFailed = false;
    std::atomic<bool> listenEnded = false;
    std::thread listener([&] {
        listenFailed = !http.listen_after_bind();
        listenEnded = true;
        // Wakes the sigwait() below when listening stopped on its own.
        ::kill(::getpid(), SIGTERM);
    });
    // stop() only acts on a running server: wait until it runs before anyone may ask it to stop.
    while (!http.is_running() && !listenEnded)
        std::this_thread::yield();
    if (!options.portFile.empty() && !writePortFile(options.portFile, port)) {
        http.stop();
        listener.join();
        return fail("cannot write the port file '" + options.portFile + "'");
    }

    int received = 0;
    sigwait(&stopSignals, &received);
    http.stop();
    listener.join();
    if (listenFailed) {
        std::fprintf(stderr, "quillon-server: stopped listening on %s:%d\n", kHost, port);
        return 1;
    }
    return 0;
}
