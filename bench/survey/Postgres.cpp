/*
 * Runs a PostgreSQL 15 server of its own inside a given folder for as long as the object lives.
 * The constructor writes the password file, hands the folder to another user when started as root,
 * then calls initdb, pg_ctl and createdb in that order; a step that fails leaves its reason in
 * m_problem. The destructor stops the server if it was started. All the tools go through run(),
 * which depends on m_asNobody being settled before the first call.
 */
#include "Postgres.h"

#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string kBin = "/usr/lib/postgresql/15/bin/";
const char* const kUser = "quillon";
const char* const kPassword = "bench-2012";

} // namespace

Postgres::Postgres(const std::filesystem::path& folder, int port, const std::vector<std::string>& databases)
    : m_folder(folder)
    , m_port(port) {
    if (!std::filesystem::exists(kBin + "initdb")) {
        m_problem = "PostgreSQL 15 is not installed (no " + kBin + "initdb)";
        return;
    }
    std::filesystem::create_directories(m_folder);
    {
        // The inner block closes the file, so the password is on disk before initdb reads it.
        std::ofstream password(m_folder / "password");
        password << kPassword << '\n';
    }
    // PostgreSQL refuses to run as root, so its tools run as nobody, who must own the folder to
    // create the data in it.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) {
            m_problem = "running as root, and no user nobody to run PostgreSQL as";
            return;
        }
        for (const auto& path : {m_folder, m_folder / "password"}) {
            if (::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                m_problem = "cannot give " + path.string() + " to the user nobody";
                return;
            }
        }
        m_asNobody = true;
    }
    const std::string data = (m_folder / "data").string();
    if (run("initdb", {"-D", data, "-U", kUser, "--pwfile=" + (m_folder / "password").string(),
                       "--auth=scram-sha-256", "-E", "UTF8", "--locale=C.UTF-8"}) != 0) {
        m_problem = "initdb failed (see " + (m_folder / "tools.log").string() + ")";
        return;
    }
    // The quotes keep a folder name with spaces as one word when pg_ctl passes the options on. The
    // socket goes into the same folder, so no system directory has to be writable.
    const std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(m_port) +
                                " -c unix_socket_directories='" + m_folder.string() + "'";
    // With -w, pg_ctl returns once the server is ready, waiting at most 30 seconds, so createdb
    // can connect straight after.
    m_started = run("pg_ctl", {"-D", data, "-l", (m_folder / "server.log").string(), "-w", "-t", "30", "-o",
                               options, "start"}) == 0;
    if (!m_started) {
        m_problem = "PostgreSQL did not start (see " + (m_folder / "server.log").string() + ")";
        return;
    }
    for (const std::string& database : databases) {
        // A failure here does not end the loop: the server stays up, and m_problem names the last
        // database that failed.
        if (run("createdb", {"-h", "127.0.0.1", "-p", std::to_string(m_port), "-U", kUser, database}) != 0)
            m_problem =
                "cannot create the database " + database + " (see " + (m_folder / "tools.log").string() + ")";
    }
}

Postgres::~Postgres() {
    // Fast mode disconnects clients instead of waiting for them to leave, and -w holds the
    // destructor until the server is down.
    if (m_started)
        run("pg_ctl", {"-D", (m_folder / "data").string(), "-m", "fast", "-w", "stop"});
}

std::string Postgres::uri(const std::string& database) const {
    return std::string("postgresql://") + kUser + ":" + kPassword + "@127.0.0.1:" + std::to_string(m_port) +
           "/" + database;
}

// Waits for the tool and returns its exit code, or -1 when it could not be spawned or a signal
// ended it.
int Postgres::run(const std::string& tool, const std::vector<std::string>& arguments) const {
    std::vector<std::string> words;
    if (m_asNobody) {
        const passwd* nobody = ::getpwnam("nobody");
        // The closing -- keeps setpriv from reading the tool's own options as its own.
        words = {"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                 "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--"};
    }
    words.push_back(kBin + tool);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // The pointers lead into words, which must not change until the spawn; the null entry ends the
    // list.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // This replaces the caller's environment entirely, so a PGHOST or PGPORT set there cannot
    // redirect a tool.
    std::vector<std::string> environment{"PGPASSWORD=" + std::string(kPassword), "LC_ALL=C.UTF-8",
                                         "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& setting : environment)
        envp.push_back(setting.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (m_folder / "tools.log").string();
    // Appending keeps the output of every tool in one log. Standard error is duplicated from
    // standard output, so the log must be opened first.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, m_folder.c_str());
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
