#pragma once

#include "CompressedCopy.h"
#include "Role.h"

#include <array>
#include <filesystem>

namespace server {

// The conference data server: the time check and the programme updates, read from a folder on
// every request so that a demonstration can change them while the server runs. A client that
// accepts gzip gets the file's gzip form, made once for each version of the file.
class DataRole : public Role {
public:
    DataRole(std::filesystem::path folder, std::string basePath);
    std::optional<Reply> get(const Request& request) override;

private:
    std::filesystem::path m_folder;
    std::string m_basePath;
    // One for each file served, in the order of their names.
    std::array<CompressedCopy, 2> m_compressed;
};

} // namespace server
