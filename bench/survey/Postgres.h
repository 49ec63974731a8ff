#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A PostgreSQL 15 server of the benchmark's own, on a fresh cluster in the folder, listening on
// 127.0.0.1 at the port, with empty databases of the given names and its default settings (every
// commit reaches the disk). Run as the
// user "nobody" when the benchmark runs as root, which PostgreSQL refuses.
class Postgres {
public:
    Postgres(const std::filesystem::path& folder, int port, const std::vector<std::string>& databases);
    ~Postgres();
    Postgres(const Postgres&) = delete;
    Postgres& operator=(const Postgres&) = delete;

    // Empty when it runs; otherwise why not.
    const std::string& problem() const { return m_problem; }
    // The connection URI of one of its databases.
    std::string uri(const std::string& database) const;

private:
    int run(const std::string& tool, const std::vector<std::string>& arguments) const;

    std::filesystem::path m_folder;
    int m_port;
    bool m_asNobody = false;
    bool m_started = false;
    std::string m_problem;
};
