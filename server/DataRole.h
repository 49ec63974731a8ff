#pragma once

#include "Role.h"

#include <filesystem>

namespace server {

// The conference data server: the time check and the programme updates, read from a folder on
// every request so that a demonstration can change them while the server runs.
class DataRole : public Role {
public:
    DataRole(std::filesystem::path folder, std::string basePath);
    std::optional<Reply> get(const Request& request) override;

private:
    std::filesystem::path m_folder;
    std::string m_basePath;
};

} // namespace server
