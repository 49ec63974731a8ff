#include "DataRole.h"

#include "ContentCoding.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {

namespace {

// Only these names are ever turned into file paths: request text never reaches the file system.
constexpr std::array<const char*, 2> kServedNames = {"timecheck.xml", "updates.xml"};
constexpr const char* kXml = "text/xml; charset=UTF-8";
// The reply differs with what the client accepts.
constexpr const char* kVary = "Accept-Encoding";

Reply cannotRead(const std::filesystem::path& file) {
    return {500, "text/plain; charset=UTF-8", "Cannot read " + file.filename().string() + "\n"};
}

// The whole of an open file of that size, or nothing when it cannot be read so far.
std::optional<std::string> contentOf(int descriptor, off_t size) {
    std::string content(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t got =
            ::pread(descriptor, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return content;
}

Reply answerFrom(int descriptor, const std::filesystem::path& file, CompressedCopy& compressed, bool gzip) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        return cannotRead(file);
    if (!S_ISREG(info.st_mode))
        return notFound();
    const FileVersion version{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    const auto content = [&] { return contentOf(descriptor, info.st_size); };
    if (gzip) {
        if (const auto copy = compressed.of(version, content))
            return {200, kXml, *copy, "gzip", kVary};
    }
    std::optional<std::string> body = content();
    return body ? Reply{200, kXml, std::move(*body), {}, kVary} : cannotRead(file);
}

Reply serveFile(const std::filesystem::path& file, CompressedCopy& compressed, bool gzip) {
    // Not blocking, so that a named pipe put in the file's place cannot hold the request.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return errno == ENOENT || errno == ENOTDIR ? notFound() : cannotRead(file);
    Reply reply = answerFrom(descriptor, file, compressed, gzip);
    ::close(descriptor);
    return reply;
}

} // namespace

DataRole::DataRole(std::filesystem::path folder, std::string basePath)
    : m_folder(std::move(folder))
    , m_basePath(std::move(basePath)) {}

std::optional<Reply> DataRole::get(const Request& request) {
    for (std::size_t i = 0; i < kServedNames.size(); ++i) {
        if (request.path == m_basePath + kServedNames[i])
            return serveFile(m_folder / kServedNames[i], m_compressed[i],
                             acceptsGzip(request.acceptEncoding));
    }
    return std::nullopt;
}

} // namespace server
