/*
 * Answers a path that equals the base path plus one of the fixed names by reading that file, and
 * gives nothing for other paths.
 */
#include "DataRole.h"

#include <array>
#include <fstream>

namespace server {

namespace {

// Only these names are ever turned into file paths: request text never reaches the file system.
constexpr std::array<const char*, 2> kServedNames = {"timecheck.xml", "updates.xml"};

Reply readFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return notFound();
    // On failure the size is a huge value, so the error is tested before the body is sized by it.
    const auto size = std::filesystem::file_size(file, error);
    std::string body(error ? 0 : size, '\0');
    std::ifstream in(file, std::ios::binary);
    // An empty file reads zero bytes and succeeds; one that shrank since it was measured gives
    // 500.
    if (error || !in.read(body.data(), static_cast<std::streamsize>(body.size())))
        return {500, "text/plain; charset=UTF-8", "Cannot read " + file.filename().string() + "\n"};
    return {200, "text/xml; charset=UTF-8", std::move(body)};
}

} // namespace

DataRole::DataRole(std::filesystem::path folder, std::string basePath)
    : m_folder(std::move(folder))
    , m_basePath(std::move(basePath)) {}

std::optional<Reply> DataRole::get(const Request& request) {
    for (const char* name : kServedNames) {
        // Joined without a separator, so the base path must bring its own closing slash.
        if (request.path == m_basePath + name)
            return readFile(m_folder / name);
    }
    return std::nullopt;
}

} // namespace server
